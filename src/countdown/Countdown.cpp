// The countdown handlers of the main window.
#include "CountdownMath.h"

#include "app/TForm1.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "ui/TrayIcon.h"

#include <QTimer>

#include <cstdint>

namespace {
const QString IdleCaption = QStringLiteral("Rozpocznij odliczanie");
const QString RunningCaption = QStringLiteral("Przerwij odliczanie");
const QString IdleTitle = QStringLiteral("Odliczak");
} // namespace

void TForm1::bindCountdown()
{
    bind(UpDown1, &UpDown::clicked, &TForm1::UpDown1Click);
    bind(UpDown2, &UpDown::clicked, &TForm1::UpDown2Click);
    bind(UpDown3, &UpDown::clicked, &TForm1::UpDown3Click);
    bind(DateTimePicker1, &DateTimePicker::changed, &TForm1::DateTimePicker1Change);
    bind(DateTimePicker2, &DateTimePicker::changed, &TForm1::DateTimePicker1Change);
    bind(BitBtn5, &GlyphButton::clicked, &TForm1::BitBtn5Click);
    bind(BitBtn6, &GlyphButton::clicked, &TForm1::BitBtn6Click);
    bind(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);

    for (auto [spin, edit, max] : {std::tuple{UpDown1, Edit1, 1000}, std::tuple{UpDown2, Edit2, 59},
                                   std::tuple{UpDown3, Edit3, 59}}) {
        spin->setBuddy(edit);
        spin->setRange(0, max);
        spin->setIncrement(1);
        spin->setArrowKeys(true);
    }
    DateTimePicker1->setKind(DateTimePicker::Kind::Date);
    DateTimePicker2->setKind(DateTimePicker::Kind::Time);
}

void TForm1::RecalculateCountdown()
{
    DateTimePicker1->setTimePart(DateTimePicker2->value());
    const TDateTime target = DateTimePicker1->value();
    if (const auto secs = secondsToGo(target, m_services.clock.now())) {
        const RemainingTime t = splitSeconds(*secs);
        Hours = t.hours;
        Minutes = t.minutes;
        Seconds = t.seconds;
    }
    for (auto [edit, spin, value] : {std::tuple{Edit1, UpDown1, Hours}, std::tuple{Edit2, UpDown2, Minutes},
                                     std::tuple{Edit3, UpDown3, Seconds}}) {
        edit->setText(QString::number(value));
        spin->setPosition(value);
    }
    BitBtn5->setEnabled(Hours != 0 || Minutes != 0 || Seconds != 0);
}

void TForm1::SetPickersToNow()
{
    DateTimePicker1->setDatePart(m_services.clock.today());
    DateTimePicker1->setTimePart(m_services.clock.timeOfDay());
    DateTimePicker2->setTimePart(m_services.clock.timeOfDay());
}

void TForm1::UpDown1Click()
{
    SetPickersToNow();
    Hours = UpDown1->position();
    RecalculateCountdown();
}

void TForm1::UpDown2Click()
{
    SetPickersToNow();
    Minutes = UpDown2->position();
    RecalculateCountdown();
}

void TForm1::UpDown3Click()
{
    SetPickersToNow();
    Seconds = UpDown3->position();
    RecalculateCountdown();
}

void TForm1::DateTimePicker1Change() { RecalculateCountdown(); }

void TForm1::SetRemainingTexts(const QString& text)
{
    m_app.setTitle(text);
    TrayIcon1->setHint(text);
}

void TForm1::BitBtn5Click()
{
    if (Running) {
        Running = false;
        BitBtn5->setText(IdleCaption);
        StatusBar1->setPanelText(2, QString());
        SetRemainingTexts(IdleTitle);
    } else {
        Running = true;
        BitBtn5->setText(RunningCaption);
    }
}

void TForm1::BitBtn6Click()
{
    if (Running)
        BitBtn5->performClick();
    SetPickersToNow();
    Hours = 0;
    Minutes = 0;
    Seconds = 0;
    RecalculateCountdown();
}

void TForm1::ShowClockPanels()
{
    const TDateTime now = m_services.clock.now();
    StatusBar1->setPanelText(0, DateTimeUtil::timeToStr(now));
    StatusBar1->setPanelText(1, DateTimeUtil::dateToStr(now));
}

void TForm1::Timer1Timer()
{
    ShowClockPanels();
    if (!Running)
        return;
    RecalculateCountdown();
    RemainingTime t{Hours, Minutes, Seconds};
    const QString text = remainingText(t);
    StatusBar1->setPanelText(2, QStringLiteral("Do konca pozostalo: ") + text);
    SetRemainingTexts(text);
    if (decrement(t)) {
        Hours = t.hours;
        Minutes = t.minutes;
        Seconds = t.seconds;
    } else {
        FinishCountdown();
    }
}
