// Tests of which application the desktop opens appstream: links with, on a scratch tree of XDG folders.
#include "TestFiles.h"
#include "updater/UrlSchemeHandler.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using Files = QMap<QString, QByteArray>; // path under the tree: content, "<fifo>" or "<folder>"

// The given lines are appended inside the [Desktop Entry] group, so each must end in a newline.
// Without an argument the entry claims appstream links. Any row that passes its own lines has to
// repeat the MimeType line if the entry should still claim them.
QByteArray entry(const QByteArray& lines = "MimeType=x-scheme-handler/appstream;\n")
{
    return "[Desktop Entry]\nType=Application\nName=Centre\nExec=centre %u\n" + lines;
}

const QByteArray Listing = entry();
// A startable application that claims no type, so a row expecting it can only reach it through a
// list that names its id.
const QByteArray NotListing = entry("");
// A cache holds only ids. The entry itself must be found in the applications folder.
const QByteArray Cache = "[MIME Cache]\nx-scheme-handler/appstream=centre.desktop;\n";

} // namespace

// One lookup test driven by a table of scratch trees, and one test of how the process's variables
// become folders.
class TestUrlSchemeHandler : public QObject {
    Q_OBJECT
private slots:
    // QTest pairs this slot with handler() by the _data suffix and runs that test once for each
    // row.
    void handler_data();
    void handler();
    void environmentOfTheProcess();
};

void TestUrlSchemeHandler::handler_data()
{
    // Column names and types must match the QFETCH lines in handler(), and each row streams its
    // values in this order.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("desktops"); // XDG_CURRENT_DESKTOP, lowercase
    QTest::addColumn<QString>("handler"); // the desktop file id; empty for none

    const QString centre = QStringLiteral("centre.desktop"), other = QStringLiteral("other.desktop");
    const QStringList none;
    QTest::newRow("nothing") << Files {} << none << QString();
    QTest::newRow("an entry that lists the type")
        << Files {{"data/applications/centre.desktop", Listing}} << none << centre;
    QTest::newRow("an entry of the system's, through its cache")
        << Files {{"sys/applications/centre.desktop", Listing}, {"sys/applications/mimeinfo.cache", Cache}} << none
        << centre;
    // The cache alone is no proof: the id it gives has no file in any applications folder, so
    // there is no handler.
    QTest::newRow("the cache names an entry that is not there")
        << Files {{"sys/applications/mimeinfo.cache", Cache}} << none << QString();
    QTest::newRow("an entry for other links only")
        << Files {{"data/applications/centre.desktop", entry("MimeType=x-scheme-handler/http;\n")}} << none
        << QString();
    // The id is the path below applications with the slash turned into a dash:
    // vendor/centre.desktop becomes vendor-centre.desktop.
    QTest::newRow("an entry in a vendor's folder")
        << Files {{"data/applications/vendor/centre.desktop", Listing}} << none << "vendor-centre.desktop";
    QTest::newRow("the user's default") << Files {
        {"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=other.desktop\n"},
        {"data/applications/other.desktop",
         NotListing}} << none << other;
    // The same mapping backwards: the id vendor-other.desktop from the list has to lead to the
    // file vendor/other.desktop.
    QTest::newRow("a default in a vendor's folder")
        << Files {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=vendor-other.desktop\n"},
                  {"sys/applications/vendor/other.desktop", NotListing}}
        << none << "vendor-other.desktop";
    QTest::newRow("a default that is not installed")
        << Files {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=gone.desktop;\n"}}
        << none << QString();
    // The missing default is skipped rather than ending the search, so the entry that lists the
    // type is found next.
    QTest::newRow("a default that is not installed gives way")
        << Files {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=gone.desktop;\n"},
                  {"data/applications/centre.desktop", Listing}}
        << none << centre;
    QTest::newRow("the default before the entries that list the type")
        << Files {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=other.desktop\n"},
                  {"data/applications/other.desktop", NotListing},
                  {"data/applications/centre.desktop", Listing}}
        << none << other;
    // Both defaults are installed and centre even lists the type, so only reading config before
    // etc gives other.
    QTest::newRow("the user's default before the system's")
        << Files {{"etc/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=centre.desktop\n"},
                  {"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=other.desktop\n"},
                  {"sys/applications/centre.desktop", Listing},
                  {"sys/applications/other.desktop", NotListing}}
        << none << other;
    QTest::newRow("an added association")
        << Files {{"config/mimeapps.list", "[Added Associations]\nx-scheme-handler/appstream=other.desktop;\n"},
                  {"data/applications/other.desktop", NotListing}}
        << none << other;
    // The removal in the user's list outweighs both the entry's own MimeType line and the system's
    // cache.
    QTest::newRow("the user removed the system's association")
        << Files {{"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/appstream=centre.desktop;\n"},
                  {"sys/applications/centre.desktop", Listing},
                  {"sys/applications/mimeinfo.cache", Cache}}
        << none << QString();
    // The same id in data hides the one in sys. The system's cache still names centre.desktop, but
    // the entry that now counts no longer lists the type.
    QTest::newRow("the user's copy without the type replaces the system's")
        << Files {{"sys/applications/centre.desktop", Listing},
                  {"sys/applications/mimeinfo.cache", Cache},
                  {"data/applications/centre.desktop", NotListing}}
        << none << QString();
    // There is no ubuntu-mimeapps.list, so the lookup has to go on to the second desktop, gnome.
    QTest::newRow("the default of the current desktop")
        << Files {{"config/gnome-mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=other.desktop\n"},
                  {"data/applications/other.desktop", NotListing}}
        << QStringList {"ubuntu", "gnome"} << other;
    QTest::newRow("the default of another desktop")
        << Files {{"config/gnome-mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=other.desktop\n"},
                  {"data/applications/other.desktop", NotListing}}
        << QStringList {"kde"} << QString();
    // Differs from the gnome default above in the group: only [Default Applications] is taken from
    // a list with a desktop's prefix.
    QTest::newRow("associations in a desktop's own list do not count")
        << Files {{"config/gnome-mimeapps.list", "[Added Associations]\nx-scheme-handler/appstream=other.desktop\n"},
                  {"data/applications/other.desktop", NotListing}}
        << QStringList {"gnome"} << QString();
    QTest::newRow("a hidden entry") << Files {{"data/applications/centre.desktop", entry("Hidden=true\n"
                                                                                         "MimeType=x-scheme-handler/"
                                                                                         "appstream;\n")}}
                                    << none << QString();
    QTest::newRow("not an application") << Files {{"data/applications/centre.desktop",
                                                   "[Desktop Entry]\nType=Link\nName=Centre\nURL=https://example.org/\n"
                                                   "MimeType=x-scheme-handler/appstream;\n"}}
                                        << none << QString();
    // With neither Exec nor DBusActivatable there is no way to start it. The next row has the same
    // entry plus DBusActivatable=true and is accepted.
    QTest::newRow("no Exec") << Files {{"data/applications/centre.desktop",
                                        "[Desktop Entry]\nType=Application\nName=Centre\n"
                                        "MimeType=x-scheme-handler/appstream;\n"}}
                             << none << QString();
    QTest::newRow("started by D-Bus") << Files {{"data/applications/centre.desktop",
                                                 "[Desktop Entry]\nType=Application\nName=Centre\n"
                                                 "DBusActivatable=true\nMimeType=x-scheme-handler/appstream;\n"}}
                                      << none << centre;
    // Exec names a program that does exist in the tree's bin, so TryExec alone rules the entry
    // out.
    QTest::newRow("TryExec of a program that is missing")
        << Files {{"data/applications/centre.desktop",
                   entry("TryExec=no-such-centre\nMimeType=x-scheme-handler/appstream;\n")}}
        << none << QString();
    QTest::newRow("TryExec of a program on the path")
        << Files {{"data/applications/centre.desktop", entry("TryExec=centre\nMimeType=x-scheme-handler/appstream;\n")}}
        << none << centre;
    // Opening a FIFO for reading blocks until a writer comes, so a lookup that opened these would
    // hang the test. It must pass over them and still reach the entry in sys.
    QTest::newRow("a FIFO and a folder in the lists' places") << Files {{"config/mimeapps.list", "<fifo>"},
                                                                        {"etc/mimeapps.list", "<folder>"},
                                                                        {"data/applications/mimeinfo.cache", "<fifo>"},
                                                                        {"sys/applications/centre.desktop", Listing}}
                                                              << none << centre;
}

void TestUrlSchemeHandler::handler()
{
    QFETCH(Files, files);
    QFETCH(QStringList, desktops);
    QFETCH(QString, handler);
    // Each row gets a tree of its own, deleted when the function returns, so no row sees another's
    // files.
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString root = tree.path();
    for (const char* folder : {"config", "etc", "data/applications", "sys/applications", "bin"})
        QVERIFY(QDir(root).mkpath(folder));
    writeFile(root + "/bin/centre", "#!/bin/sh\n");
    // The TryExec row needs the execute bit; a plain file would not count as a program.
    QVERIFY(QFile::setPermissions(root + "/bin/centre", QFile::ReadOwner | QFile::ExeOwner));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = root + u'/' + file.key();
        // Rows may use folders not made above, such as data/applications/vendor. mkpath also
        // succeeds when the folder is already there.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (file.value() == "<fifo>")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (file.value() == "<folder>")
            QVERIFY(QDir().mkdir(path));
        else
            writeFile(path, file.value());
    }
    // Filled by hand, so the result does not depend on the desktop or the applications of the
    // machine running the test.
    XdgEnvironment environment;
    environment.configHome = root + "/config";
    environment.configDirs = {root + "/etc"};
    environment.dataHome = root + "/data";
    environment.dataDirs = {root + "/sys"};
    environment.desktops = desktops;
    // The first folder does not exist, so the search for a TryExec program must go on to the
    // second.
    environment.searchPath = {root + "/nothing-here", root + "/bin"};
    // No handler comes back as an empty optional, which value_or turns into the empty string the
    // rows expect.
    QCOMPARE(urlSchemeHandler(environment, QStringLiteral("appstream")).value_or(QString()), handler);
}

// The folders come from the environment with the base directory rules' defaults; a relative one counts as none.
void TestUrlSchemeHandler::environmentOfTheProcess()
{
    qputenv("HOME", "/home/someone");
    // Being relative it is ignored, and the default below HOME applies: /home/someone/.config.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    qunsetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_DATA_HOME", "/data/home");
    // Splits into four parts: the relative one and the empty one between the two colons are
    // dropped, and the other two keep their order.
    qputenv("XDG_DATA_DIRS", "relative:/opt/share::/usr/share");
    // Names are lowercased with their order kept, which fits list names such as
    // gnome-mimeapps.list.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const XdgEnvironment environment = XdgEnvironment::fromProcess();
    QCOMPARE(environment.configHome, "/home/someone/.config");
    QCOMPARE(environment.configDirs, QStringList {"/etc/xdg"});
    QCOMPARE(environment.dataHome, "/data/home");
    QCOMPARE(environment.dataDirs, QStringList({"/opt/share", "/usr/share"}));
    QCOMPARE(environment.desktops, QStringList({"ubuntu", "gnome"}));
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUrlSchemeHandler)
#include "test_url_scheme_handler.moc"
