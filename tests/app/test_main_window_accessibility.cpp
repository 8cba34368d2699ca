#include "MainWindowFixture.h"
#include "countdown/Countdown.h"
#include "platform/DateTime.h"
#include "ui/MainFrame.h"
#include "ui/StatusBar.h"
#include "ui/TitleImage.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {
// Made when asked: the conversion reads a date constant of another file, which may not be ready while
// this file's constants are made.
DateTimeValue start() { return DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30))); }

// Every interface under `root`, as assistive technology walks the tree: each child reached through its
// parent, and each child naming that parent and its place under it.
void walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& found)
{
    found.append(root);
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        QVERIFY(child);
        QCOMPARE(child->parent(), root);
        QCOMPARE(root->indexOfChild(child), i);
        walk(child, found);
        if (QTest::currentTestFailed())
            return;
    }
}

// The interface of the window's control of that name, reached by walking down from the window.
QAccessibleInterface* reach(QWidget* window, const QString& name)
{
    QList<QAccessibleInterface*> all;
    walk(QAccessible::queryAccessibleInterface(window), all);
    for (QAccessibleInterface* iface : all) {
        if (iface->object() && iface->object()->objectName() == name)
            return iface;
    }
    return nullptr;
}

void press(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// What a title-bar icon does: the hide icon hides into the tray; settings and about open their window.
enum class Effect { Hides, Closes, OpensSettings, OpensAbout };

// Runs `act` and checks that it had `effect` on the window. A window that opens is modal: it is closed as
// soon as it is up, so the test never waits on it.
void expectEffect(MainWindowFixture& f, Effect effect, const std::function<void()>& act)
{
    QString modal;
    QObject waiting; // the check goes with this function when no window opened
    QTimer::singleShot(0, &waiting, [&] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            modal = QString::fromLatin1(shown->metaObject()->className());
            shown->close();
        }
    });
    act();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 3000);
    switch (effect) {
    case Effect::Hides:
        QVERIFY(f.window->frame().hideAction()->isChecked());
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.app.windowPlace(), WindowPlace::Hidden);
        QVERIFY(modal.isEmpty());
        break;
    case Effect::Closes:
        QVERIFY(f.app.terminating());
        QVERIFY(!f.window->isVisible());
        break;
    case Effect::OpensSettings:
    case Effect::OpensAbout:
        QCOMPARE(modal, effect == Effect::OpensAbout ? "AboutWindow" : "ProgramSettingsDialog");
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->frame().hideAction()->isChecked());
        break;
    }
    if (effect != Effect::Closes)
        QVERIFY(!f.app.terminating());
}
} // namespace

Q_DECLARE_METATYPE(Effect)

class TestMainWindowAccessibility : public QObject {
    Q_OBJECT
private slots:
    void controlsAreNamed_data();
    void controlsAreNamed();
    void captionsNameTheirControls_data();
    void captionsNameTheirControls();
    void titleStripIsAPicture();
    void statusPanelsShowTheirText();
    void iconPressRunsItsHandler_data();
    void iconPressRunsItsHandler();
    void keysRunTheIconsHandlers_data();
    void keysRunTheIconsHandlers();
};

void TestMainWindowAccessibility::controlsAreNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    auto row = [](const char* control, QAccessible::Role role, const QString& name) {
        QTest::newRow(control) << QString::fromLatin1(control) << role << name;
    };
    // The title-bar icons: named as their tooltips, without the key.
    row("settingsImage", QAccessible::Button, "Ustawienia");
    row("aboutImage", QAccessible::Button, "o programie");
    row("hideImage", QAccessible::Button, "ukryj (minimalizuj)");
    row("quitImage", QAccessible::Button, "Zamknij program");
    // Glyph buttons: named by their captions.
    row("startStopButton", QAccessible::Button, "Rozpocznij odliczanie");
    row("resetButton", QAccessible::Button, "Zerowanie");
    row("previewAlertButton", QAccessible::Button, "Podgląd");
    row("chooseSoundFileButton", QAccessible::Button, "Wybierz");
    row("previewSoundFileButton", QAccessible::Button, "Podgląd");
    row("clearSoundFileButton", QAccessible::Button, "Wyczyść");
    row("choosePictureButton", QAccessible::Button, "Wybierz");
    row("previewPictureButton", QAccessible::Button, "Podgląd");
    row("chooseProgramButton", QAccessible::Button, "Wybierz");
    row("textSettingsButton", QAccessible::Button, "Ustawienia tekstu");
    // The spins, named as the values they step, and the time picker that the caption does not name.
    row("hoursSpin", QAccessible::Client, "Godziny");
    row("minutesSpin", QAccessible::Client, "Minuty");
    row("secondsSpin", QAccessible::Client, "Sekundy");
    row("targetTimePicker", QAccessible::SpinBox, "Godzina");
    row("statusBar", QAccessible::StatusBar, "");
}

void TestMainWindowAccessibility::controlsAreNamed()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    MainWindowFixture f(start());
    f.window->show();
    QAccessibleInterface* iface = reach(f.window.get(), control);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // A spin's arrows are buttons named by what they do.
    if (role == QAccessible::Client) {
        QCOMPARE(iface->childCount(), 2);
        const QStringList arrows {iface->child(0)->text(QAccessible::Name), iface->child(1)->text(QAccessible::Name)};
        QCOMPARE(arrows, QStringList({"Zwiększ", "Zmniejsz"}));
        QCOMPARE(iface->child(0)->role(), QAccessible::Button);
        QCOMPARE(iface->child(1)->role(), QAccessible::Button);
    }
}

void TestMainWindowAccessibility::captionsNameTheirControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::newRow("hours") << "hoursEdit"
                           << "hoursLabel" << QAccessible::EditableText;
    QTest::newRow("minutes") << "minutesEdit"
                             << "minutesLabel" << QAccessible::EditableText;
    QTest::newRow("seconds") << "secondsEdit"
                             << "secondsLabel" << QAccessible::EditableText;
    QTest::newRow("target date") << "targetDatePicker"
                                 << "targetLabel" << QAccessible::SpinBox;
    QTest::newRow("sound file") << "soundFileEdit"
                                << "soundFileLabel" << QAccessible::EditableText;
}

// The caption is the control's name and its label, and stays as it was shown.
void TestMainWindowAccessibility::captionsNameTheirControls()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QAccessible::Role, role);
    MainWindowFixture f(start());
    f.window->show();
    QAccessibleInterface* iface = reach(f.window.get(), control);
    QAccessibleInterface* label = reach(f.window.get(), caption);
    QVERIFY(iface && label);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), f.control<QLabel>(qPrintable(caption))->text());
    QVERIFY(!iface->text(QAccessible::Name).contains('&'));
    bool labelled = false;
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        labelled = labelled || other->object() == label->object();
    QVERIFY(labelled);
}

// The shaded strip under the icons does nothing when clicked: a picture, not a button.
void TestMainWindowAccessibility::titleStripIsAPicture()
{
    MainWindowFixture f(start());
    QAccessibleInterface* strip = reach(f.window.get(), "titleStripImage");
    QVERIFY(strip);
    QCOMPARE(strip->role(), QAccessible::Graphic);
    QVERIFY(!strip->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// The panels are the status bar's children, named, with the text they show now. The countdown is set and
// started through the accessible actions alone.
void TestMainWindowAccessibility::statusPanelsShowTheirText()
{
    MainWindowFixture f(start());
    f.window->show();
    auto* bar = f.control<StatusBar>("statusBar");
    QAccessibleInterface* panels = reach(f.window.get(), "statusBar");
    QVERIFY(panels);
    QCOMPARE(panels->childCount(), 3);

    QAccessibleInterface* minutes = reach(f.window.get(), "minutesSpin");
    QVERIFY(minutes);
    // A pressed button shows its press for a moment before it clicks.
    press(minutes->child(0));
    QTRY_COMPARE_WITH_TIMEOUT(f.control<QLineEdit>("minutesEdit")->text(), "1", 3000);
    press(reach(f.window.get(), "startStopButton"));
    QTRY_VERIFY_WITH_TIMEOUT(f.window->countdown().running(), 3000);
    f.tick();

    const QStringList names {"Godzina", "Data", "Odliczanie"};
    const QStringList shown {DateTimeUtil::timeToStr(f.clock.now()), DateTimeUtil::dateToStr(f.clock.now()),
                             "Do konca pozostalo: 0 h : 1 m : 0 s"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* panel = panels->child(i);
        QCOMPARE(panel->role(), QAccessible::StaticText);
        QCOMPARE(panel->text(QAccessible::Name), names[i]);
        QCOMPARE(bar->panelText(i), shown[i]);
        QCOMPARE(panel->text(QAccessible::Value), shown[i]);
        QCOMPARE(panel->text(QAccessible::Description), shown[i]);
        const QRect onScreen(bar->mapToGlobal(bar->panelRect(i).topLeft()), bar->panelRect(i).size());
        QCOMPARE(panel->rect(), onScreen);
        QCOMPARE(panels->childAt(onScreen.center().x(), onScreen.center().y()), panel);
        QVERIFY(!panel->state().invisible);
    }
    // Read again, the panels give the text of the moment.
    f.tick();
    QCOMPARE(panels->child(StatusPanel::Countdown)->text(QAccessible::Value), "Do konca pozostalo: 0 h : 0 m : 59 s");
}

void TestMainWindowAccessibility::iconPressRunsItsHandler_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<Effect>("effect");
    QTest::newRow("hide") << "hideImage" << Effect::Hides;
    QTest::newRow("close") << "quitImage" << Effect::Closes;
    QTest::newRow("settings") << "settingsImage" << Effect::OpensSettings;
    QTest::newRow("about") << "aboutImage" << Effect::OpensAbout;
}

void TestMainWindowAccessibility::iconPressRunsItsHandler()
{
    QFETCH(QString, icon);
    QFETCH(Effect, effect);
    MainWindowFixture f(start());
    f.window->show();
    QAccessibleInterface* iface = reach(f.window.get(), icon);
    QVERIFY(iface);
    expectEffect(f, effect, [&] { press(iface); });
}

void TestMainWindowAccessibility::keysRunTheIconsHandlers_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<QString>("tooltip");
    const QKeyCombination hide(Qt::ControlModifier, Qt::Key_H);
    const QKeyCombination settings(Qt::ControlModifier, Qt::Key_Comma);
    const QKeyCombination about(Qt::Key_F1);
    QTest::newRow("hide from an edit") << "hideImage" << hide << "hoursEdit" << Effect::Hides
                                       << "ukryj (minimalizuj) (Ctrl+H)";
    QTest::newRow("hide from a picker") << "hideImage" << hide << "targetDatePicker" << Effect::Hides
                                        << "ukryj (minimalizuj) (Ctrl+H)";
    QTest::newRow("settings from an edit")
        << "settingsImage" << settings << "hoursEdit" << Effect::OpensSettings << "Ustawienia (Ctrl+,)";
    QTest::newRow("settings from a picker")
        << "settingsImage" << settings << "targetTimePicker" << Effect::OpensSettings << "Ustawienia (Ctrl+,)";
    QTest::newRow("about from an edit") << "aboutImage" << about << "secondsEdit" << Effect::OpensAbout
                                        << "o programie (F1)";
    QTest::newRow("about from a button") << "aboutImage" << about << "resetButton" << Effect::OpensAbout
                                         << "o programie (F1)";
}

// A key anywhere in the window clicks its icon: the same handler runs, and the tooltip names the key.
void TestMainWindowAccessibility::keysRunTheIconsHandlers()
{
    QFETCH(QString, icon);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, focus);
    QFETCH(Effect, effect);
    MainWindowFixture f(start());
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto* target = f.control<QWidget>(qPrintable(focus));
    target->setFocus();
    QVERIFY(target->hasFocus());
    auto* image = f.control<TitleImage>(qPrintable(icon));
    QTEST(image->toolTip(), "tooltip");
    QSignalSpy clicks(image, &TitleImage::clicked);
    expectEffect(f, effect, [&] { QTest::keyClick(target, key.key(), key.keyboardModifiers()); });
    QCOMPARE(clicks.size(), 1);
}

QTEST_MAIN(TestMainWindowAccessibility)
#include "test_main_window_accessibility.moc"
