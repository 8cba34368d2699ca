// Baselines for the start-up benchmark: one plain window of the main window's size, and with "--text" the
// same window showing one label, which costs every program with text the loading of the font database.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(496, 363);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QLabel(QStringLiteral("Odliczak"), &window))->move(10, 10);
    window.show();
    return QApplication::exec();
}
