#pragma once

#include <QString>

#include <stdexcept>

// A refusal of the desktop platform, with a code callers can branch on: "already_active" (a
// chooser is already open), "no_window" (nothing to parent a chooser to), "unavailable".
class PlatformException : public std::runtime_error
{
public:
    PlatformException(QString code, const char *what) : std::runtime_error(what), m_code(std::move(code)) {}

    const QString &code() const { return m_code; }

private:
    QString m_code;
};
