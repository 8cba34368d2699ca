/*
 * Turns the notification page into six lines of text, so that a test can compare the whole page at
 * once and also notice a change in a group it did not touch. page() reads the controls by name,
 * and a missing name ends the run in control(). Expected pages are built from Untouched by
 * replacing single lines with with().
 */
#pragma once

#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

inline QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// The notification page as the user sees it, one line per group.
inline QStringList page(MainWindowFixture& f)
{
    auto checked = [&](const char* name) { return onOff(f.control<QCheckBox>(name)->isChecked()); };
    // Looked up as QWidget, so it serves buttons and radios alike; a control inside a disabled
    // parent counts as off too.
    auto enabled = [&](const char* name) { return onOff(f.control<QWidget>(name)->isEnabled()); };
    auto file = [&](const char* name) {
        auto* edit = f.control<QLineEdit>(name);
        return QStringLiteral("'%1' [%2]").arg(edit->text(), edit->toolTip());
    };
    // Ends as the place of the checked radio, counted from 1: with logOffRadio checked the loop
    // stops at 3. With none checked it runs through and leaves 4.
    int kind = 0;
    for (const char* radio : {"shutdownRadio", "forcedShutdownRadio", "logOffRadio", "restartRadio"}) {
        ++kind;
        if (f.control<QRadioButton>(radio)->isChecked())
            break;
    }
    // Each arg() call fills the lowest numbers still open, so the order of the calls matters. The
    // file texts go in with the last call of their line, so a file name containing "%1" is not
    // filled in by a later one.
    return {QStringLiteral("power %1, radios %2, kind %3")
                .arg(checked("powerActionCheck"), enabled("restartRadio"))
                .arg(kind),
            QStringLiteral("picture %1, %2, choose %3, preview %4")
                .arg(checked("pictureCheck"), file("pictureFileEdit"), enabled("choosePictureButton"),
                     enabled("previewPictureButton")),
            QStringLiteral("text %1, settings %2").arg(checked("textMessageCheck"), enabled("textSettingsButton")),
            QStringLiteral("sound %1, alert %2, preview %3, %4, choose %5, play %6")
                .arg(checked("soundCheck"))
                .arg(f.control<QComboBox>("alertSoundCombo")->currentIndex())
                .arg(enabled("previewAlertButton"), file("soundFileEdit"), enabled("chooseSoundFileButton"),
                     enabled("previewSoundFileButton")),
            QStringLiteral("program %1, %2, choose %3")
                .arg(checked("programCheck"), file("programFileEdit"), enabled("chooseProgramButton")),
            QStringLiteral("quit %1").arg(checked("quitAtEndCheck"))};
}

// The page as start-up leaves it without remembered choices.
inline const QStringList Untouched = {"power off, radios off, kind 1",
                                      "picture off, 'Brak zdjęcia' [], choose off, preview off",
                                      "text off, settings off",
                                      "sound off, alert 0, preview off, 'Brak pliku' [], choose off, play off",
                                      "program off, 'Brak programu' [], choose off",
                                      "quit off"};

// The page with one group's line changed.
inline QStringList with(QStringList lines, int index, const QString& line)
{
    // Works on a copy, so Untouched stays as it is and calls can be nested to change several
    // groups. The index follows the order in page(), from 0 for power to 5 for quit.
    lines[index] = line;
    return lines;
}
