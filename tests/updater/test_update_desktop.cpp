// Tests of how the update offer closes the program: every window gets its close, the hidden ones too.
#include "updater/UpdateDesktop.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {
// Counts the closes it gets, and takes them.
class ClosingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        event->accept();
    }
};
} // namespace

class TestUpdateDesktop : public QObject {
    Q_OBJECT
private slots:
    void closeProgram();
};

// The program's main window may be hidden in the notification area: its close path must run all the same.
void TestUpdateDesktop::closeProgram()
{
    ClosingWindow shown;
    shown.show();
    ClosingWindow hidden;
    hidden.show();
    hidden.hide();
    QPointer<ClosingWindow> goesOnClose = new ClosingWindow;
    goesOnClose->setAttribute(Qt::WA_DeleteOnClose);
    goesOnClose->show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));

    SystemUpdateDesktop().closeProgram();
    QCOMPARE(shown.closes, 1);
    QCOMPARE(hidden.closes, 1);
    QVERIFY(goesOnClose);
    QCOMPARE(goesOnClose->closes, 1);
    QTRY_VERIFY(!goesOnClose);
}

QTEST_MAIN(TestUpdateDesktop)
#include "test_update_desktop.moc"
