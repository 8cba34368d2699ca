/*
 * Keeps the user's choice of a picture file, shows the picture on request, and saves and restores
 * the choice. A file from the dialog or from stored choices ends up in takePicture, which sets the
 * path and then arms; unticking the box undoes both. The file is read only in showPicture, so one
 * accepted earlier can still fail there.
 */
#include "notify/PictureDisplay.h"

#include "notify/ChosenFile.h"
#include "notify/PictureFormat.h"
#include "notify/PictureReader.h"
#include "notify/PictureWindow.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/GlyphButton.h"
#include "settings/TimerSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>

namespace {
// The screen in device pixels, the unit of a picture's own size.
PictureTarget screenTarget(const QScreen* screen)
{
    if (!screen)
        return {};
    // Qt gives geometry in logical pixels: 1280 x 720 at ratio 1.5 becomes 1920 x 1080, and 96
    // dots per inch become 144.
    return {(QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(),
            screen->logicalDotsPerInch() * screen->devicePixelRatio()};
}
} // namespace

PictureDisplay::PictureDisplay(const Controls& controls, Application& app, IDialogs& dialogs, QWidget* window)
    : QObject(window), m_controls(controls), m_dialogs(dialogs), m_window(window)
{
    app.bind(m_controls.pictureCheck, &QCheckBox::toggled, this, &PictureDisplay::onPictureToggled);
    app.bindClick(m_controls.choosePictureButton, [this] { onChoosePictureClicked(); });
    app.bindClick(m_controls.previewPictureButton, [this] { showPicture(); });
    setPicturePath(QString());
    setPictureArmed(false);
}

PictureDisplay::~PictureDisplay()
{
    // A window that is already gone has left a null pointer, which delete ignores.
    for (const QPointer<PictureWindow>& window : std::as_const(m_pictureWindows))
        delete window.data();
}

void PictureDisplay::onPictureToggled()
{
    // Ticking only opens the choice; nothing is armed until a file is taken.
    if (m_controls.pictureCheck->isChecked()) {
        m_controls.pictureFileEdit->setEnabled(true);
        m_controls.choosePictureButton->setEnabled(true);
        return;
    }
    setPicturePath(QString());
    m_controls.choosePictureButton->setEnabled(false);
    setPictureArmed(false);
}

void PictureDisplay::onChoosePictureClicked()
{
    const std::optional<QString> path = m_dialogs.openPicture(m_window, pictureFileFilters());
    // No path means no choice was made, and the earlier file stays as it was.
    if (path)
        takePicture(*path);
}

void PictureDisplay::takePicture(const QString& path)
{
    setPicturePath(path);
    setPictureArmed(true);
}

void PictureDisplay::showPicture()
{
    // The picture covers the screen the main window is on.
    QScreen* screen = m_window->screen();
    // Reading comes before any window is made, so an exception leaves the list and the open
    // windows untouched.
    const Picture picture = readPicture(m_picturePath, screenTarget(screen));
    for (const QString& warning : picture.warnings)
        qWarning("%s: %s", qUtf8Printable(m_picturePath), qUtf8Printable(warning));
    // Entries of windows destroyed since the last call are dropped, so the list does not grow with
    // each preview.
    m_pictureWindows.removeAll(nullptr);
    auto* window = new PictureWindow(picture, screen);
    m_pictureWindows.append(window);
    window->showInFront();
}

void PictureDisplay::restoreChoices(const NotificationChoices& choices)
{
    try {
        applyChoices(choices);
    } catch (const Exception& e) {
        reportUnusedRememberedFile(choices.picturePath, e.message());
        // Set after applyChoices, because unticking the box in there goes through setPicturePath,
        // which clears this path.
        m_unusedRememberedPath = choices.picturePath;
    }
}

// Unticked first, the box lets go of a file chosen before.
void PictureDisplay::applyChoices(const NotificationChoices& choices)
{
    m_controls.pictureCheck->setChecked(false);
    m_controls.pictureCheck->setChecked(choices.picture);
    const QString& path = choices.picturePath;
    // A ticked box without a path stays ticked but unarmed.
    if (!choices.picture || path.isEmpty())
        return;
    if (const QString problem = pictureFileProblem(path); !problem.isEmpty())
        throw Exception(problem);
    takePicture(path);
}

void PictureDisplay::collectChoices(NotificationChoices& choices) const
{
    choices.picture = m_controls.pictureCheck->isChecked();
    // The chosen file wins; the remembered one is saved only while there is none.
    choices.picturePath = m_picturePath.isEmpty() ? m_unusedRememberedPath : m_picturePath;
}

void PictureDisplay::setPicturePath(const QString& path)
{
    m_picturePath = path;
    // Each new path, even an empty one, ends the wait for the remembered file, so unticking the
    // box also forgets it.
    m_unusedRememberedPath.clear();
    showChosenFile(m_controls.pictureFileEdit, m_picturePath, QStringLiteral("Brak zdjęcia"));
}

// The preview button is enabled exactly while the picture is armed.
void PictureDisplay::setPictureArmed(bool armed)
{
    m_pictureArmed = armed;
    m_controls.previewPictureButton->setEnabled(armed);
}
