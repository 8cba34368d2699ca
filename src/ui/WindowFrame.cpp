#include "ui/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int TitleHeight = 22;
constexpr int BodyTop = 11;
constexpr int CornerEllipse = 8;

// Inset from the side of each of the h rows of a w x h ellipse's bounding box. The lower half is
// stepped with Zingl's integer ellipse algorithm from the middle row down; the upper half mirrors it.
// These are the exact steps of the region rasteriser the shape was designed with.
std::vector<int> ellipseRowInsets(int w, int h)
{
    std::vector<int> inset(static_cast<std::size_t>(h), 0);
    const long long a = w - 1;
    const long long b = h - 1;
    const long long stepX = 8 * b * b;
    const long long stepY = 8 * a * a;
    long long dx = 4 * b * b * (1 - a);
    long long dy = 4 * a * a * (1 + b % 2);
    long long err = dx + dy + a * a * (b % 2);
    int x = 0;
    int y = h / 2;
    while (x <= w / 2 && y < h - 1) {
        const long long e2 = 2 * err;
        if (e2 >= dx) {
            ++x;
            dx += stepX;
            err += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += stepY;
            err += dy;
            inset[static_cast<std::size_t>(y)] = x;
        }
    }
    for (int row = 0; row < h / 2; ++row)
        inset[static_cast<std::size_t>(row)] = inset[static_cast<std::size_t>(b - row)];
    return inset;
}

} // namespace

QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The rasteriser keeps the left and top edges but drops the last column and row.
    --right;
    --bottom;
    const int w = std::min(right - left, std::abs(ellipseWidth));
    const int h = std::min(bottom - top, std::abs(ellipseHeight));
    if (w < 2 || h < 2)
        return QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));

    const std::vector<int> inset = ellipseRowInsets(w, h);
    auto row = [&](int y, int rowInset) { return QRect(left + rowInset, y, right - left - 2 * rowInset, 1); };
    QRegion region(QRect(left, top + h / 2, right - left, bottom - h - top + 1));
    for (int i = 0; i < h / 2; ++i)
        region += row(top + i, inset[static_cast<std::size_t>(i)]);
    for (int i = h / 2 + 1; i < h; ++i)
        region += row(bottom - h + i, inset[static_cast<std::size_t>(i)]);
    return region;
}

QRegion windowRegion(QSize size)
{
    const QRegion title = roundRectRegion(0, 0, size.width(), TitleHeight, CornerEllipse, CornerEllipse);
    return title.united(QRect(0, BodyTop, size.width(), size.height() - BodyTop));
}

void TitleDrag::press(Qt::MouseButtons held, QPoint pos)
{
    if (held.testFlag(Qt::LeftButton))
        m_origin = pos;
}

std::optional<QPoint> TitleDrag::move(Qt::MouseButtons held, QPoint pos, QPoint windowTopLeft) const
{
    if (!held.testFlag(Qt::LeftButton))
        return std::nullopt;
    return windowTopLeft + (pos - m_origin);
}

bool windowSystemMovesWindows() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool startWindowSystemMove(QWidget* widget)
{
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    return window && window->startSystemMove();
}

QPoint statusTextPosition(const QRect& panel, int textWidth)
{
    return {panel.left() + panel.width() / 2 - textWidth / 2, panel.top()};
}
