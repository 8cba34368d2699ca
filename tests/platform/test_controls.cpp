/*
 * Drives the spin arrows, the date and time picker and the accessible button, and beside them a
 * plain Qt check box and menu action, to pin down when handlers run and which value is held. The
 * tests build their own widgets, change them through setters as the program does or through steps,
 * keys and clicks as a user does, then compare value, text and signals. For the spin and the
 * picker the rule is that a setter runs no handler and a user's change does. The expected texts
 * rest on one default locale, set before the first test.
 */
#include "platform/AccessibleButton.h"
#include "platform/DateTimePicker.h"
#include "platform/UpDown.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

using namespace DateTimeUtil;

class TestControls : public QObject {
    Q_OBJECT
private slots:
    // Texts such as "1,000" and "12/16/26" depend on the locale, so the tests must not take it
    // from the machine they run on.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Qt Test runs these slots in the order declared. One ending in _data is not a test itself: it
    // fills the table whose rows the slot of the same name then runs through.
    void upDownSteps_data();
    void upDownSteps();
    void upDownProgramSetRunsNoHandlerAndClamps_data();
    void upDownProgramSetRunsNoHandlerAndClamps();
    void upDownOutOfRangeProgramValueKeepsItsText();
    void upDownArrowKeysAndClicks();
    void upDownStartsFromTypedNumber();

    void dateTimeConversions();
    void pickerSetDateKeepsTime();
    void pickerSetTimeKeepsDate();
    void pickerProgramChangeRunsNoHandler();
    void pickerUserChangeStoresThenRunsHandler();
    void pickerRefusesDateBeforeMinimum();
    void pickerShowsTheHeldValue();
    void pickerTakesADayTypedDigitByDigit_data();
    void pickerTakesADayTypedDigitByDigit();

    void checkBoxHandlerRunsOnEveryStateChange();
    void menuItemClickTogglesTickSetTickRunsNothing();

    void accessibleButtonPressesLikeAClick_data();
    void accessibleButtonPressesLikeAClick();
};

// A spin tied to its edit field, with range 0 to max. The edit is declared first, so it is
// destroyed last and the spin never outlives its buddy.
struct SpinFixture {
    QLineEdit edit;
    UpDown spin;
    SpinFixture(int max, int position)
    {
        spin.setBuddy(&edit);
        spin.setRange(0, max);
        // The text goes in before the position, so both already agree when the position is set.
        edit.setText(QString::number(position));
        spin.setPosition(position);
    }
};

// The text with the locale data's no-break spaces as plain ones.
QString withPlainSpaces(QString text) { return text.replace(QChar(0x202F), u' ').replace(QChar::Nbsp, u' '); }

void TestControls::upDownSteps_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("text");

    QTest::newRow("up in the middle") << 59 << 10 << true << 11 << true << "11";
    QTest::newRow("down in the middle") << 59 << 10 << false << 9 << true << "9";
    // At a bound the step changes nothing, so the handler stays silent: 59 up is still 59.
    QTest::newRow("up at the top bound") << 59 << 59 << true << 59 << false << "59";
    QTest::newRow("down at zero") << 59 << 0 << false << 0 << false << "0";
    // 999 + 1 reaches four digits, and the buddy gets the locale's group separator while the
    // position stays a plain 1000.
    QTest::newRow("up to 1000 is grouped") << 1000 << 999 << true << 1000 << true << "1,000";
}

void TestControls::upDownSteps()
{
    QFETCH(int, max);
    QFETCH(int, start);
    QFETCH(bool, up);
    SpinFixture f(max, start);
    QSignalSpy clicks(&f.spin, &UpDown::clicked);
    f.spin.step(up ? UpDown::Button::Up : UpDown::Button::Down);
    // QTEST compares with the row's column of that name, which is why position, handler and text
    // are not fetched above.
    QTEST(f.spin.position(), "position");
    QTEST(!clicks.isEmpty(), "handler");
    QTEST(f.edit.text(), "text");
}

void TestControls::upDownProgramSetRunsNoHandlerAndClamps_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("held");
    QTest::newRow("inside") << 30 << 30;
    QTest::newRow("above") << 75 << 59;
    QTest::newRow("negative") << -4 << 0;
    // Only the low 16 bits count, and they are taken before the clamp: 65541 is 65536 + 5, so 5 is
    // held and not the bound 59.
    QTest::newRow("low 16 bits of 65541 is 5") << 65541 << 5;
    // Those 16 bits are read as signed: 65535 becomes -1, which the clamp lifts to 0.
    QTest::newRow("low 16 bits of 65535 is -1") << 65535 << 0;
}

void TestControls::upDownProgramSetRunsNoHandlerAndClamps()
{
    QFETCH(int, value);
    QLineEdit edit;
    UpDown spin;
    spin.setBuddy(&edit);
    spin.setRange(0, 59);
    QSignalSpy clicks(&spin, &UpDown::clicked);
    spin.setPosition(value);
    QVERIFY(clicks.isEmpty());
    edit.clear(); // so the held position, not the buddy, is read
    QTEST(spin.position(), "held");
}

void TestControls::upDownOutOfRangeProgramValueKeepsItsText()
{
    // The program writes 1200 into the buddy and then sets the spin: the spin holds 1000, the text stays.
    SpinFixture f(1000, 0);
    f.edit.setText("1200");
    QSignalSpy clicks(&f.spin, &UpDown::clicked);
    f.spin.setPosition(1200);
    QCOMPARE(f.edit.text(), QString("1200"));
    QVERIFY(clicks.isEmpty());
    // Up at the bound still differs from the 1200 last set: the handler runs and the position is 1000.
    f.spin.step(UpDown::Button::Up);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(f.spin.position(), 1000);

    // A program-set value that differs from what the buddy shows rewrites the buddy.
    f.edit.setText("abc");
    // Unlike 1200 above, 7 does not match the text "abc", so the buddy is written again.
    f.spin.setPosition(7);
    QCOMPARE(f.edit.text(), QString("7"));
}

void TestControls::upDownArrowKeysAndClicks()
{
    SpinFixture f(59, 5);
    QSignalSpy clicks(&f.spin, &UpDown::clicked);
    // The keys go to the edit, not to the spin, which has to catch them from its buddy: 5, 6, 7,
    // then back to 6.
    QTest::keyClick(&f.edit, Qt::Key_Up);
    QTest::keyClick(&f.edit, Qt::Key_Up);
    QTest::keyClick(&f.edit, Qt::Key_Down);
    QCOMPARE(clicks.size(), 3);
    QCOMPARE(f.edit.text(), QString("6"));
    QCOMPARE(clicks.last().at(0).value<UpDown::Button>(), UpDown::Button::Down);

    f.spin.setArrowKeys(false);
    QTest::keyClick(&f.edit, Qt::Key_Up);
    QCOMPARE(clicks.size(), 3);

    // A mouse click on the arrows.
    f.spin.resize(16, 35);
    f.spin.show();
    // childAt passes over hidden children, so the spin is sized and shown first. The point (8, 5)
    // lies near the top of the 16 by 35 area, on the up arrow, and takes 6 to 7.
    QTest::mouseClick(f.spin.childAt(8, 5), Qt::LeftButton);
    QCOMPARE(f.edit.text(), QString("7"));
    QCOMPARE(clicks.size(), 4);
}

void TestControls::upDownStartsFromTypedNumber()
{
    SpinFixture f(59, 5);
    // A step starts from the number in the buddy, not from the 5 last set, so the result is 41.
    f.edit.setText("40");
    f.spin.step(UpDown::Button::Up);
    QCOMPARE(f.spin.position(), 41);
    // Text that is no number falls back on the held position: 41 goes to 42.
    f.edit.setText("not a number");
    f.spin.step(UpDown::Button::Up);
    QCOMPARE(f.spin.position(), 42);
    f.edit.setText("99"); // beyond the range: taken as the bound
    // 99 counts as 59, and one down gives 58.
    f.spin.step(UpDown::Button::Down);
    QCOMPARE(f.spin.position(), 58);
}

void TestControls::dateTimeConversions()
{
    // A date is a count of days from 30 December 1899, and the time of day is the fraction: 18:00
    // is 0.75.
    QCOMPARE(fromDate(QDate(1899, 12, 30)), 0.0);
    QCOMPARE(fromDate(QDate(2000, 1, 1)), 36526.0);
    const QDateTime dt(QDate(2026, 12, 16), QTime(18, 0, 0, 500));
    const DateTimeValue v = fromQDateTime(dt);
    QCOMPARE(toQDateTime(v), dt);
    QVERIFY(sameMoment(timePart(v), 0.75 + 0.5 / 86400.0));
    // Two values are the same moment while they differ by less than one millisecond, which absorbs
    // the rounding of day fractions.
    QVERIFY(sameMoment(v, v + 0.9 / MsPerDay));
    QVERIFY(!sameMoment(v, v + 1.0 / MsPerDay));

    // The clock's texts, in the US English locale the test sets; the last millisecond rounds to the next day.
    // The space before the day's half is the locale data's own (a narrow no-break space in newer data).
    QCOMPARE(withPlainSpaces(timeToStr(v)), QStringLiteral("6:00:00 PM"));
    QCOMPARE(dateToStr(v), QStringLiteral("12/16/26"));
    // The fraction falls about 9 microseconds short of midnight, so time, date and conversion must
    // all carry over to 1 January 2027 together.
    const DateTimeValue lastMoment = fromDate(QDate(2026, 12, 31)) + 0.9999999999;
    QCOMPARE(withPlainSpaces(timeToStr(lastMoment)), QStringLiteral("12:00:00 AM"));
    QCOMPARE(dateToStr(lastMoment), QStringLiteral("1/1/27"));
    QCOMPARE(toQDateTime(lastMoment), QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
}

void TestControls::pickerSetDateKeepsTime()
{
    DateTimePicker p;
    p.setDatePart(46000.25);
    p.setTimePart(0.5);
    // Each setter takes only its own part: the .9 is dropped and the 0.5 set before stays.
    p.setDatePart(46010.9);
    QCOMPARE(p.value(), 46010.5);
}

void TestControls::pickerSetTimeKeepsDate()
{
    DateTimePicker p;
    p.setKind(DateTimePicker::Kind::Time);
    p.setDatePart(46000);
    p.setTimePart(46123.25);
    QCOMPARE(p.value(), 46000.25);
}

void TestControls::pickerProgramChangeRunsNoHandler()
{
    DateTimePicker p;
    // The spy is connected before the first setter, so a signal from any of the four would be
    // caught.
    QSignalSpy changes(&p, &DateTimePicker::changed);
    p.setMinDate(46000);
    p.setDatePart(46001);
    p.setTimePart(0.3);
    p.setKind(DateTimePicker::Kind::Time);
    QVERIFY(changes.isEmpty());
}

void TestControls::pickerUserChangeStoresThenRunsHandler()
{
    DateTimePicker p;
    p.setKind(DateTimePicker::Kind::Time);
    p.setDatePart(46000);
    p.setTimePart(fromTime(QTime(10, 20, 30)));
    // Starts at a value the picker will not hold, so a handler that never ran shows up. The
    // handler reads the sender, which proves the new value is stored before the signal.
    DateTimeValue seen = -1;
    connect(&p, &DateTimePicker::changed, &p, [&](DateTimePicker* sender) { seen = sender->value(); });
    p.show();
    p.setFocus();
    p.setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(&p, Qt::Key_Up);
    const DateTimeValue expected = 46000 + fromTime(QTime(11, 20, 30));
    QVERIFY(sameMoment(p.value(), expected));
    QVERIFY(sameMoment(seen, expected));
}

void TestControls::pickerRefusesDateBeforeMinimum()
{
    DateTimePicker p;
    // The minimum counts by whole day: its .7 is ignored, so 46000 is still accepted below, while
    // 45999 leaves 46005 in place.
    p.setMinDate(46000.7);
    p.setDatePart(46005);
    p.setDatePart(45999);
    QCOMPARE(p.value(), 46005.0);
    p.setDatePart(46000);
    QCOMPARE(p.value(), 46000.0);
}

void TestControls::pickerTakesADayTypedDigitByDigit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // On 16 December, the earliest allowed day: a first digit alone would make an earlier date.
    QTest::newRow("17") << "17" << QDate(2026, 12, 17);
    QTest::newRow("20") << "20" << QDate(2026, 12, 20);
    QTest::newRow("31") << "31" << QDate(2026, 12, 31);
    QTest::newRow("16 itself") << "16" << QDate(2026, 12, 16);
    // A finished date that is too early falls back to the 16th.
    QTest::newRow("15: before the earliest") << "15" << QDate(2026, 12, 16);
}

void TestControls::pickerTakesADayTypedDigitByDigit()
{
    QFETCH(QString, typed);
    DateTimePicker p;
    const DateTimeValue today = fromDate(QDate(2026, 12, 16));
    p.setMinDate(today);
    p.setDatePart(today);
    p.setTimePart(fromTime(QTime(10, 0)));
    int changes = 0;
    connect(&p, &DateTimePicker::changed, &p, [&] { ++changes; });
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.setFocus();
    p.setCurrentSection(QDateTimeEdit::DaySection);
    // With the day section selected, the typed digits replace the old day.
    p.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&p, typed);
    // Return ends the entry, so a day still too early is settled before the checks.
    QTest::keyClick(&p, Qt::Key_Return);
    QFETCH(QDate, date);
    QCOMPARE(toQDateTime(p.value()).date(), date);
    QVERIFY(sameMoment(timePart(p.value()), fromTime(QTime(10, 0)))); // the time of day stays
    QCOMPARE(p.date(), date); // and the field shows what is held
    // Ending on the starting day must run no handler, as with 15 and 16. For other days the number
    // of runs is left open.
    QCOMPARE(changes > 0, date != QDate(2026, 12, 16));
}

void TestControls::pickerShowsTheHeldValue()
{
    // As start-up sets them: kind, earliest date, date, then time of day.
    const QDateTime moment(QDate(2026, 12, 16), QTime(14, 25, 36));
    for (auto kind : {DateTimePicker::Kind::Date, DateTimePicker::Kind::Time}) {
        DateTimePicker p;
        p.setKind(kind);
        // The minimum is the very moment set next, the tightest case that must still be accepted
        // whole.
        p.setMinDate(fromQDateTime(moment));
        p.setDatePart(fromQDateTime(moment));
        p.setTimePart(fromQDateTime(moment));
        QCOMPARE(p.dateTime(), moment);
        QCOMPARE(p.text(), QLocale().toString(moment, p.displayFormat()));
    }
}

void TestControls::checkBoxHandlerRunsOnEveryStateChange()
{
    // The windows bind check boxes to toggled: the program's own changes run the handler too.
    QCheckBox box;
    QSignalSpy toggled(&box, &QCheckBox::toggled);
    box.setChecked(true);
    // Setting the same state again is no change and emits nothing, so the count is 2: the first
    // set and the click.
    box.setChecked(true);
    box.click();
    QCOMPARE(toggled.size(), 2);
}

void TestControls::menuItemClickTogglesTickSetTickRunsNothing()
{
    QAction item("Ukryj");
    item.setCheckable(true);
    bool tickSeenByHandler = false;
    int runs = 0;
    connect(&item, &QAction::triggered, &item, [&] {
        ++runs;
        tickSeenByHandler = item.isChecked();
    });
    // trigger flips the tick before it emits triggered, so the handler sees the new state.
    // setChecked does not emit triggered.
    item.trigger();
    QCOMPARE(runs, 1);
    QVERIFY(tickSeenByHandler);
    item.setChecked(false);
    QCOMPARE(runs, 1);
}

void TestControls::accessibleButtonPressesLikeAClick_data()
{
    QTest::addColumn<bool>("pressable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("button") << true << true << QAccessible::Button << true;
    // Being disabled changes neither the role nor the list of actions, only the effect: the press
    // is offered but does nothing.
    QTest::newRow("disabled button") << true << false << QAccessible::Button << false;
    QTest::newRow("picture whose click does nothing") << false << true << QAccessible::Graphic << false;
}

void TestControls::accessibleButtonPressesLikeAClick()
{
    QFETCH(bool, pressable);
    QFETCH(bool, enabled);
    QWidget picture;
    picture.setAccessibleName(QStringLiteral("o programie"));
    picture.setEnabled(enabled);
    int presses = 0;
    auto* iface = new AccessibleButton(&picture, [&] { ++presses; }, [&] { return pressable; });
    // Registering hands the interface to Qt's accessibility cache, so it is released through its
    // id at the end and not with delete.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(iface);
    QTEST(iface->role(), "role");
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("o programie"));
    QCOMPARE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), pressable);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTEST(presses == 1, "pressed");
    QAccessible::deleteAccessibleInterface(id);
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestControls)
#include "test_controls.moc"
