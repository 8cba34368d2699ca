/*
 * Drives a whole main window, built by MainWindowFixture at a fixed clock time, through start-up,
 * hiding and showing, closing, and the modal windows behind two of its images. Each test builds
 * its own fixture, so no window state passes from one to the next. Most tests emit the widgets'
 * own signals or trigger the menu action, then read both the form and f.app, since hiding has to
 * change the two together. The tick state of Ukryj1 links the tray tests: it decides whether the
 * next tray click hides or shows.
 */
#include "MainWindowFixture.h"
#include "platform/UserName.h"
#include "settings/TForm6.h"
#include "ui/StatusBar.h"
#include "ui/TForm2.h"
#include "ui/TitleImage.h"
#include "ui/TrayIcon.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {
const TDateTime Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));

// QVERIFY returns only from the function it stands in, so a failed open marks the test as failed
// while the caller carries on. The file is closed when it goes out of scope, so the content is on
// disk once this returns.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpSteps();
    void notificationSectionTurnsSavingOn_data();
    void notificationSectionTurnsSavingOn();
    void trayClickAlternatesHideAndShow();
    void hideImageHidesLikeTheTray();
    void systemMinimizeRemovesTaskbarEntryOnly();
    void closeRunsTheCloseHookAndEndsTheLoop();
    void titleBarWindowsAreFreshEachTime();
};

void TestMainWindow::startUpSteps()
{
    MainWindowFixture f(Start);
    QCOMPARE(f.app.title(), QString("Timer"));
    QCOMPARE(f.form->windowTitle(), QString("Timer"));
    QCOMPARE(f.form->size(), QSize(496, 363));
    QVERIFY(f.form->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.form->SettingsDir, f.configHome.path() + "/Odliczak/");
    QVERIFY(QFileInfo(f.form->SettingsDir).isDir());
    QCOMPARE(f.form->RadioButton3->text(), "Wyloguj: " + loginName());
    QVERIFY(!loginName().isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Both centres are rounded to whole pixels in the same way. With no frame around the form,
    // geometry() and x(), y() also describe the same corner.
    QCOMPARE(f.form->geometry().center(), screen.center());
    QCOMPARE(f.form->DragOriginX, f.form->x());
    QCOMPARE(f.form->DragOriginY, f.form->y());
    QVERIFY(!f.form->SaveNotificationOnClose);
    QVERIFY(!f.app.terminating());
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.form->PageControl1->currentIndex(), 0);
}

void TestMainWindow::notificationSectionTurnsSavingOn_data()
{
    QTest::addColumn<QByteArray>("timerIni");
    QTest::addColumn<bool>("saving");
    // An empty array means that no file is written. The last two rows differ by a single key: a
    // section needs at least one key before it turns saving on.
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("settings only") << QByteArray("[Ustawienia]\r\nWersja=0\r\n") << false;
    QTest::newRow("notification section") << QByteArray("[Powiadomienie]\r\nDzwiek=1\r\n") << true;
    QTest::newRow("bare notification header") << QByteArray("[Powiadomienie]\r\n") << false;
}

void TestMainWindow::notificationSectionTurnsSavingOn()
{
    QFETCH(QByteArray, timerIni);
    // The file is written from the constructor's callback because it has to be there before the
    // window loads its settings.
    MainWindowFixture f(Start, [&](const QString& dir) {
        if (!timerIni.isEmpty())
            writeFile(dir + "timer.ini", timerIni);
    });
    QTEST(f.form->SaveNotificationOnClose, "saving");
}

void TestMainWindow::trayClickAlternatesHideAndShow()
{
    MainWindowFixture f(Start);
    f.form->show();
    emit f.form->TrayIcon1->clicked();
    QVERIFY(f.form->Ukryj1->isChecked());
    QVERIFY(!f.form->isVisible());
    QVERIFY(f.app.isMinimized());
    QVERIFY(!f.app.taskbarEntryShown());

    emit f.form->TrayIcon1->clicked();
    QVERIFY(!f.form->Ukryj1->isChecked());
    QVERIFY(f.form->isVisible());
    QVERIFY(!f.app.isMinimized());
    QVERIFY(f.app.taskbarEntryShown());

    f.form->Ukryj1->trigger(); // the menu item itself
    QVERIFY(!f.form->isVisible());
    f.form->Ukryj1->trigger();
    QVERIFY(f.form->isVisible());
}

void TestMainWindow::hideImageHidesLikeTheTray()
{
    // Hiding the form without ticking Ukryj1 would make the next tray click tick it and hide
    // again, so the single click at the end proves that the image sets the tick too.
    MainWindowFixture f(Start);
    f.form->show();
    emit f.form->Image4->clicked();
    QVERIFY(f.form->Ukryj1->isChecked());
    QVERIFY(!f.form->isVisible());
    emit f.form->TrayIcon1->clicked();
    QVERIFY(f.form->isVisible());
}

void TestMainWindow::systemMinimizeRemovesTaskbarEntryOnly()
{
    MainWindowFixture f(Start);
    f.form->show();
    // Minimizing this way leaves Ukryj1 unticked, so two tray clicks are needed to get back: the
    // first ticks it, the second unticks it, shows the form and has to clear the minimized state
    // as well.
    f.form->setWindowState(Qt::WindowMinimized); // as the window manager would
    QVERIFY(f.app.isMinimized());
    QVERIFY(!f.app.taskbarEntryShown());
    QVERIFY(!f.form->Ukryj1->isChecked());
    emit f.form->TrayIcon1->clicked(); // ticks and hides: nothing visible changes
    QVERIFY(f.form->Ukryj1->isChecked());
    QVERIFY(!f.form->isVisible());
    emit f.form->TrayIcon1->clicked();
    QVERIFY(f.form->isVisible());
    QVERIFY(!(f.form->windowState() & Qt::WindowMinimized));
}

void TestMainWindow::closeRunsTheCloseHookAndEndsTheLoop()
{
    // Each way of closing gets a fresh fixture, because the first close leaves its application
    // terminating.
    for (auto close : {&TForm1::Zamknij1Click, &TForm1::Image1Click}) {
        MainWindowFixture f(Start);
        f.form->show();
        f.form->Ukryj1->trigger(); // closing works from the tray while hidden too
        (f.form.get()->*close)();
        QVERIFY(f.app.terminating());
        QVERIFY(!f.form->isVisible());
        QVERIFY(f.dialogs.shown.isEmpty());
    }
}

void TestMainWindow::titleBarWindowsAreFreshEachTime()
{
    MainWindowFixture f(Start);
    f.form->show();
    f.form->Timer1->start();
    // The image, and the global that refers to its window while it is shown.
    const QList<std::pair<TitleImage*, std::function<QDialog*()>>> windows = {
        {f.form->Image2, [] { return static_cast<QDialog*>(Form2); }},
        {f.form->Image5, [] { return static_cast<QDialog*>(Form6); }}};
    for (const auto& [image, global] : windows) {
        int shown = 0;
        for (int i = 0; i < 2; ++i) {
            // Queued before the click, because emitting clicked() returns only after the dialog
            // has closed. The zero timer then fires inside the dialog's own event loop.
            QTimer::singleShot(0, this, [&] {
                QDialog* dialog = global();
                QVERIFY(dialog && dialog->isModal() && dialog->isVisible());
                // The tick goes on inside the modal run.
                const QString before = f.form->StatusBar1->panelText(0);
                // The fixture's clock moves only by hand, while the wait below gives Timer1 real
                // time to notice the new second.
                f.clock.advanceSeconds(1);
                QTRY_VERIFY_WITH_TIMEOUT(f.form->StatusBar1->panelText(0) != before, 3000);
                ++shown;
                dialog->close();
            });
            emit image->clicked();
            // A null global after closing means that the second pass cannot be reusing the first
            // window.
            QVERIFY(!global());
        }
        QCOMPARE(shown, 2);
    }
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
