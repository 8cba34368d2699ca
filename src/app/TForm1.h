#pragma once

#include "platform/Application.h"
#include "platform/Services.h"
#include "ui_TForm1.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QAction;
class QMenu;
class QPainter;
class QTimer;
class TrayIcon;

// The main window. Its handlers live with the subsystem that owns them: start-up and window life in
// app/, the countdown in countdown/, the frame in ui/.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    TForm1(Application& app, const Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up sequence, run once right after construction.
    void FormCreate();

    // Window life.
    void FormShow();
    void FormHide();
    void FormClose();
    void Ukryj1Click();
    void TrayIcon1Click();
    void Image4Click();
    void Zamknij1Click();
    void Image1Click();
    void Image2Click();
    void Image5Click();

    // Countdown.
    void RecalculateCountdown();
    void UpDown1Click();
    void UpDown2Click();
    void UpDown3Click();
    void DateTimePicker1Change();
    void BitBtn5Click();
    void BitBtn6Click();
    void Timer1Timer();
    void FinishCountdown();

    // Frame.
    void Panel5MouseDown(Qt::MouseButtons buttons, int x, int y);
    void Panel5MouseMove(Qt::MouseButtons buttons, int x, int y);
    void StatusBar1DrawPanel(QPainter& canvas, int panel, const QRect& rect);

    // Start-up steps that other subsystems fill in.
    void SetLogOffCaption();
    bool LoadNotificationSettings();
    void SaveNotificationSettings();
    bool CheckForUpdate(int mode);

    // Fields named by the behaviour.
    int32_t Hours = 0;
    int32_t Minutes = 0;
    int32_t Seconds = 0;
    bool Running = false;
    bool SoundFileReady = false;
    bool ProgramChosen = false;
    int32_t DragOriginX = 0;
    int32_t DragOriginY = 0;
    QString SettingsDir;
    bool SaveNotificationOnClose = false;

    // Components without a place in the layout.
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Ukryj1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Zamknij1 = nullptr;
    TrayIcon* TrayIcon1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createComponents();
    void bindHandlers();
    void bindCountdown();
    void bindFrame();
    // Panels 0 and 1: the time and the date of the clock.
    void ShowClockPanels();
    // Pickers to the present moment (spin click and reset).
    void SetPickersToNow();
    void SetRemainingTexts(const QString& text);
    // Connects a signal to a handler that runs inside the exception guard.
    template <typename Sender, typename Signal> void bind(Sender* sender, Signal signal, void (TForm1::*handler)())
    {
        connect(sender, signal, this, [this, handler] { m_app.guard([&] { (this->*handler)(); }); });
    }

    Application& m_app;
    Services m_services;
};

extern TForm1* Form1;
