#pragma once

#include <QString>
#include <stdexcept>

// The program's failures: an exception with the message the error box shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) { }
    QString message() const { return QString::fromUtf8(what()); }
};
