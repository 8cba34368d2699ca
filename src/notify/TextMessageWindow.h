#pragma once

#include "notify/FullScreenWindow.h"
#include "settings/TextSettings.h"

#include <memory>

class MessageLabel;

namespace Ui {
class TextMessageWindow;
}

// The text message shown at the end of a countdown: the stored lines in the stored font and colour on
// the stored background, full screen on the given screen; an ordinary window (not kept on top). A click
// anywhere closes and destroys it. A new window is made for every showing.
class TextMessageWindow : public FullScreenWindow {
    Q_OBJECT
public:
    TextMessageWindow(const TextSettings& settings, QScreen* screen);
    ~TextMessageWindow() override;

    MessageLabel* messageLabel() const;

private:
    std::unique_ptr<Ui::TextMessageWindow> m_ui;
};
