// Baseline for the start-up benchmark: one plain window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(496, 363);
    window.show();
    return QApplication::exec();
}
