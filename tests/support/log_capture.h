#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records every Qt message while it lives, as the app prints them: "[" + category + "] " +
// message for an area's category, the message alone for the default one. Messages still
// reach the previous handler. Captures may nest; the innermost one records.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &text) const; // some line holds text
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previousHandler = nullptr; // reinstalled at the end
    QtMessageHandler m_forward = nullptr;         // the handler from before any capture
    LogCapture *m_outer = nullptr;
};
