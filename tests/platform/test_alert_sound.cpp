#include "platform/AlertSound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
bool libraryMapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}
} // namespace

// The desktop's alert sounds from the freedesktop theme, played on a null sound device: a sound that the
// theme lacks, or that cannot start, gives false.
class TestAlertSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsNothingBeforeTheFirstAlert();
    void everyKindHasASound_data();
    void everyKindHasASound();
    void playersMayGoAwayWhileTheirSoundPlays();

private:
    QTemporaryDir m_home;
    CanberraAlertSound m_alertSound;
};

void TestAlertSound::initTestCase()
{
    QVERIFY(m_home.isValid());
    QFile asoundrc(m_home.filePath(QStringLiteral(".asoundrc")));
    QVERIFY(asoundrc.open(QIODevice::WriteOnly));
    asoundrc.write("pcm.!default { type null }\n");
    asoundrc.close();
    QVERIFY(QDir(m_home.path()).mkdir(QStringLiteral("cache")));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
}

void TestAlertSound::loadsNothingBeforeTheFirstAlert()
{
    QVERIFY(!libraryMapped("libcanberra"));
    QVERIFY(m_alertSound.play(AlertKind::Default));
    QVERIFY(libraryMapped("libcanberra"));
}

void TestAlertSound::everyKindHasASound_data()
{
    QTest::addColumn<AlertKind>("kind");
    QTest::newRow("asterisk") << AlertKind::Information;
    QTest::newRow("exclamation") << AlertKind::Warning;
    QTest::newRow("critical stop") << AlertKind::Error;
    QTest::newRow("question") << AlertKind::Question; // the theme's window question
    QTest::newRow("default") << AlertKind::Default;
}

void TestAlertSound::everyKindHasASound()
{
    QFETCH(AlertKind, kind);
    QVERIFY(m_alertSound.play(kind));
}

// The sound driver's player threads outlived the sound context and crashed the program at exit.
void TestAlertSound::playersMayGoAwayWhileTheirSoundPlays()
{
    for (int i = 0; i < 20; ++i) {
        CanberraAlertSound alertSound;
        QVERIFY(alertSound.play(AlertKind::Default));
    }
}

QTEST_GUILESS_MAIN(TestAlertSound)
#include "test_alert_sound.moc"
