#include "notify/StoredColors.h"

#include <array>
#include <optional>

namespace {
struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours by index, each with the palette colour that plays its part.
constexpr std::array<std::optional<SystemColor>, 31> SystemColors {{
    SystemColor {QPalette::Active, QPalette::Button}, // 0 scroll bar
    SystemColor {QPalette::Active, QPalette::Dark}, // 1 desktop
    SystemColor {QPalette::Active, QPalette::Highlight}, // 2 active caption
    SystemColor {QPalette::Inactive, QPalette::Highlight}, // 3 inactive caption
    SystemColor {QPalette::Active, QPalette::Window}, // 4 menu
    SystemColor {QPalette::Active, QPalette::Base}, // 5 window
    SystemColor {QPalette::Active, QPalette::Shadow}, // 6 window frame
    SystemColor {QPalette::Active, QPalette::WindowText}, // 7 menu text
    SystemColor {QPalette::Active, QPalette::WindowText}, // 8 window text
    SystemColor {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    SystemColor {QPalette::Active, QPalette::Button}, // 10 active border
    SystemColor {QPalette::Inactive, QPalette::Button}, // 11 inactive border
    SystemColor {QPalette::Active, QPalette::Dark}, // 12 application workspace
    SystemColor {QPalette::Active, QPalette::Highlight}, // 13 highlight
    SystemColor {QPalette::Active, QPalette::HighlightedText}, // 14 highlighted text
    SystemColor {QPalette::Active, QPalette::Button}, // 15 button face
    SystemColor {QPalette::Active, QPalette::Mid}, // 16 button shadow
    SystemColor {QPalette::Disabled, QPalette::WindowText}, // 17 grey text
    SystemColor {QPalette::Active, QPalette::ButtonText}, // 18 button text
    SystemColor {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    SystemColor {QPalette::Active, QPalette::Light}, // 20 button highlight
    SystemColor {QPalette::Active, QPalette::Shadow}, // 21 dark 3-D shadow
    SystemColor {QPalette::Active, QPalette::Midlight}, // 22 3-D light
    SystemColor {QPalette::Active, QPalette::ToolTipText}, // 23 tooltip text
    SystemColor {QPalette::Active, QPalette::ToolTipBase}, // 24 tooltip background
    std::nullopt, // 25 not used
    SystemColor {QPalette::Active, QPalette::Link}, // 26 hot-tracked item
    SystemColor {QPalette::Active, QPalette::Highlight}, // 27 active caption gradient
    SystemColor {QPalette::Inactive, QPalette::Highlight}, // 28 inactive caption gradient
    SystemColor {QPalette::Active, QPalette::Highlight}, // 29 menu highlight
    SystemColor {QPalette::Active, QPalette::Window}, // 30 menu bar
}};
} // namespace

QColor colorOf(StoredColor stored, const QPalette& palette)
{
    if (!stored.isSystemColor())
        return QColor(stored.red(), stored.green(), stored.blue());
    const auto index = size_t(stored.systemIndex());
    if (index >= SystemColors.size() || !SystemColors[index])
        return Qt::black;
    return palette.color(SystemColors[index]->group, SystemColors[index]->role);
}

StoredColor storedColorOf(const QColor& chosen, StoredColor kept, const QPalette& palette)
{
    if (chosen.rgb() == colorOf(kept, palette).rgb())
        return kept;
    return StoredColor::fromRgb(chosen.red(), chosen.green(), chosen.blue());
}
