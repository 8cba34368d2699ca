// The main window's frame handlers: dragging by the title bar and the status panels.
#include "app/TForm1.h"
#include "platform/Application.h"
#include "ui/MouseRelay.h"
#include "ui/StatusBar.h"
#include "ui/WindowFrame.h"

#include <QPainter>

void TForm1::bindFrame()
{
    auto* relay = new MouseRelay(this);
    for (QWidget* w : {static_cast<QWidget*>(Panel5), static_cast<QWidget*>(Image3), static_cast<QWidget*>(Label8)})
        relay->watch(w);
    connect(relay, &MouseRelay::mouseDown, this, [this](Qt::MouseButtons held, int x, int y) {
        m_app.guard([&] { Panel5MouseDown(held, x, y); });
    });
    connect(relay, &MouseRelay::mouseMove, this, [this](Qt::MouseButtons held, int x, int y) {
        m_app.guard([&] { Panel5MouseMove(held, x, y); });
    });
    connect(StatusBar1, &StatusBar::drawPanel, this, [this](QPainter& canvas, int index, const QRect& rect) {
        m_app.guard([&] { StatusBar1DrawPanel(canvas, index, rect); });
    });
}

void TForm1::Panel5MouseDown(Qt::MouseButtons buttons, int x, int y)
{
    TitleDrag drag({DragOriginX, DragOriginY});
    drag.press(buttons, {x, y});
    DragOriginX = drag.origin().x();
    DragOriginY = drag.origin().y();
    // Where only the window system may place windows, it takes the drag over from the press.
    if (buttons & Qt::LeftButton && windowSystemMovesWindows())
        startWindowSystemMove(this);
}

void TForm1::Panel5MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (const auto to = TitleDrag({DragOriginX, DragOriginY}).move(buttons, {x, y}, pos()))
        move(*to);
}

void TForm1::StatusBar1DrawPanel(QPainter& canvas, int panel, const QRect& rect)
{
    drawStatusPanel(canvas, StatusBar1->panelText(panel), rect);
}
