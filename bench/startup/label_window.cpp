// The baseline of the start-up benchmark: one window of the main window's size showing one label, which
// costs every program with text the loading of the font database.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(496, 363);
    (new QLabel(QStringLiteral("Odliczak"), &window))->move(10, 10);
    window.show();
    return QApplication::exec();
}
