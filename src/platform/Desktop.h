#pragma once

#include <QString>
#include <QUrl>

// What the desktop opens for the program: links with the default programs, executables as new processes.
class IDesktop {
public:
    virtual ~IDesktop() = default;
    // Opens a mail or web link or a document with the desktop's default program; false when nothing opened it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a chosen file: an executable file as a new process of its own, with no arguments and no shell,
    // the path taken whole; any other file with the desktop's default program for it. False when nothing
    // was started (a missing file included).
    virtual bool startFile(const QString& path) = 0;
};

class QtDesktop final : public IDesktop {
public:
    bool openUrl(const QUrl& url) override;
    bool startFile(const QString& path) override;
};
