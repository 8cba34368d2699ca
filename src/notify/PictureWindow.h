#pragma once

#include "notify/FullScreenWindow.h"
#include "notify/Picture.h"

#include <memory>

namespace Ui {
class PictureWindow;
}

// The picture shown at the end of a countdown: black, full screen on the given screen, above normal
// windows; a click anywhere closes and destroys it. A new window is made for every showing.
class PictureWindow : public FullScreenWindow {
    Q_OBJECT
public:
    PictureWindow(const Picture& picture, QScreen* screen);
    ~PictureWindow() override;

private:
    std::unique_ptr<Ui::PictureWindow> m_ui;
};
