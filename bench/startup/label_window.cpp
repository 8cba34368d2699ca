// The baseline of the start-up benchmark: one window of the main window's size showing one label, which
// costs every program with text the loading of the font database.
//   label_window           the label stays as it is: the floor of start-up and memory
//   label_window --clock   the label shows the time of day, rewritten every second: the floor of a program
//                          whose clock shows seconds, for CPU time and wake-ups while idle
//   label_window --wake    a timer wakes the window every second and nothing is repainted: the floor of any
//                          program that does something once a second
//   label_window --count   as --clock, and every second a line edit shows the seconds left and the window's
//                          title the time left: the floor of a program that counts down in a field and its
//                          title, for CPU time and wake-ups while counting
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool count = mode == "--count";
    const bool clock = count || mode == "--clock";
    // With --wake the timer runs with nothing connected to it: it only wakes the event loop.
    const bool ticks = clock || mode == "--wake";
    if (ticks)
        qputenv("QT_XCB_NO_MITSHM", "1"); // as the program does, so that both repaint the same way
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(496, 363);
    auto* label = new QLabel(QStringLiteral("Odliczak"), &window);
    label->move(10, 10);
    QTimer tick;
    if (clock) {
        label->setMinimumWidth(100);
        QObject::connect(&tick, &QTimer::timeout, label,
                         [label] { label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    }
    if (count) {
        auto* seconds = new QLineEdit(&window);
        seconds->setGeometry(10, 40, 40, 21);
        QObject::connect(&tick, &QTimer::timeout, &window, [&window, seconds, left = 3600]() mutable {
            --left;
            seconds->setText(QString::number(left % 60));
            window.setWindowTitle(QTime(0, 0).addSecs(left).toString(QStringLiteral("H:mm:ss")));
        });
    }
    if (ticks) {
        tick.setTimerType(Qt::PreciseTimer);
        tick.start(1000);
    }
    window.show();
    return QApplication::exec();
}
