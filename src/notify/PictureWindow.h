#pragma once

#include "notify/FullScreenWindow.h"
#include "notify/Picture.h"

#include <memory>

namespace Ui {
class PictureWindow;
}

// The picture shown at the end of a countdown: black, over the whole primary screen, above normal
// windows; a click anywhere closes and destroys it. A new window is made for every showing.
class PictureWindow : public FullScreenWindow {
    Q_OBJECT
public:
    explicit PictureWindow(const Picture& picture);
    ~PictureWindow() override;

private:
    std::unique_ptr<Ui::PictureWindow> m_ui;
};
