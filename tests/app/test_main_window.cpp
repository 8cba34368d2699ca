#include "MainWindowFixture.h"
#include "countdown/Countdown.h"
#include "platform/UserName.h"
#include "ui/MainFrame.h"
#include "ui/StatusBar.h"
#include "ui/TitleImage.h"
#include "ui/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));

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
    QCOMPARE(f.window->windowTitle(), QString("Timer"));
    QCOMPARE(f.window->size(), QSize(496, 363));
    QVERIFY(f.window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.window->settingsDir(), f.configHome.path() + "/Odliczak/");
    QVERIFY(QFileInfo(f.window->settingsDir()).isDir());
    QCOMPARE(f.control<QRadioButton>("logOffRadio")->text(), "Wyloguj: " + loginName());
    QVERIFY(!loginName().isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(f.window->geometry().center(), screen.center());
    QCOMPARE(f.window->frame().dragOrigin().x(), f.window->x());
    QCOMPARE(f.window->frame().dragOrigin().y(), f.window->y());
    QVERIFY(!f.window->saveNotificationOnClose());
    QVERIFY(!f.app.terminating());
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.control<QTabWidget>("bodyTabs")->currentIndex(), 0);
}

void TestMainWindow::notificationSectionTurnsSavingOn_data()
{
    QTest::addColumn<QByteArray>("timerIni");
    QTest::addColumn<bool>("saving");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("settings only") << QByteArray("[Ustawienia]\r\nWersja=0\r\n") << false;
    QTest::newRow("notification section") << QByteArray("[Powiadomienie]\r\nDzwiek=1\r\n") << true;
    QTest::newRow("bare notification header") << QByteArray("[Powiadomienie]\r\n") << false;
}

void TestMainWindow::notificationSectionTurnsSavingOn()
{
    QFETCH(QByteArray, timerIni);
    MainWindowFixture f(Start, [&](const QString& dir) {
        if (!timerIni.isEmpty())
            writeFile(dir + "timer.ini", timerIni);
    });
    QTEST(f.window->saveNotificationOnClose(), "saving");
}

void TestMainWindow::trayClickAlternatesHideAndShow()
{
    MainWindowFixture f(Start);
    f.window->show();
    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(f.window->frame().hideAction()->isChecked());
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.app.isMinimized());
    QVERIFY(!f.app.taskbarEntryShown());

    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(!f.window->frame().hideAction()->isChecked());
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.app.isMinimized());
    QVERIFY(f.app.taskbarEntryShown());

    f.window->frame().hideAction()->trigger(); // the menu item itself
    QVERIFY(!f.window->isVisible());
    f.window->frame().hideAction()->trigger();
    QVERIFY(f.window->isVisible());
}

void TestMainWindow::hideImageHidesLikeTheTray()
{
    MainWindowFixture f(Start);
    f.window->show();
    emit f.control<TitleImage>("hideImage")->clicked();
    QVERIFY(f.window->frame().hideAction()->isChecked());
    QVERIFY(!f.window->isVisible());
    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(f.window->isVisible());
}

void TestMainWindow::systemMinimizeRemovesTaskbarEntryOnly()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.window->setWindowState(Qt::WindowMinimized); // as the window manager would
    QVERIFY(f.app.isMinimized());
    QVERIFY(!f.app.taskbarEntryShown());
    QVERIFY(!f.window->frame().hideAction()->isChecked());
    emit f.window->frame().trayIcon()->clicked(); // ticks and hides: nothing visible changes
    QVERIFY(f.window->frame().hideAction()->isChecked());
    QVERIFY(!f.window->isVisible());
    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(f.window->isVisible());
    QVERIFY(!(f.window->windowState() & Qt::WindowMinimized));
}

void TestMainWindow::closeRunsTheCloseHookAndEndsTheLoop()
{
    // The tray menu's "Zamknij" and the title bar's close icon.
    const QList<std::function<void(MainWindowFixture&)>> closes
        = {[](MainWindowFixture& f) { f.window->frame().quitAction()->trigger(); },
           [](MainWindowFixture& f) { emit f.control<TitleImage>("quitImage")->clicked(); }};
    for (const auto& close : closes) {
        MainWindowFixture f(Start);
        f.window->show();
        f.window->frame().hideAction()->trigger(); // closing works from the tray while hidden too
        close(f);
        QVERIFY(f.app.terminating());
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.dialogs.shown.isEmpty());
    }
}

void TestMainWindow::titleBarWindowsAreFreshEachTime()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.window->countdown().tickTimer()->start();
    for (auto* image : {f.control<TitleImage>("aboutImage"), f.control<TitleImage>("settingsImage")}) {
        int shown = 0;
        for (int i = 0; i < 2; ++i) {
            QPointer<QWidget> dialog;
            QTimer::singleShot(0, this, [&] {
                dialog = QApplication::activeModalWidget();
                QVERIFY(dialog && dialog->isVisible());
                // The tick goes on inside the modal run.
                const QString before = f.control<StatusBar>("statusBar")->panelText(0);
                f.clock.advanceSeconds(1);
                QTRY_VERIFY_WITH_TIMEOUT(f.control<StatusBar>("statusBar")->panelText(0) != before, 3000);
                ++shown;
                dialog->close();
            });
            emit image->clicked();
            QVERIFY(!dialog); // gone once closed: the next click makes a new one
        }
        QCOMPARE(shown, 2);
    }
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
