#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>

// One queued report: its envelope and the weight fixed when it was made.
struct ErrorReport {
    Json envelope;
    qint64 weight = 0;

    // The envelope's JSON length in UTF-16 units, plus 1, plus 30 while "install_id" is null
    // (room for the 32-character id filled in before sending).
    static qint64 weigh(const Json &envelope);
    static std::shared_ptr<ErrorReport> make(Json envelope);
};

using ReportRef = std::shared_ptr<ErrorReport>;

// The bounded queue of reports, oldest first. The event loop owns it; the only other caller is
// a crash hook on another thread, which appends and writes the spool before the process dies,
// hence the lock. Reports are identified by pointer: a sent batch removes exactly what it sent.
class ReportQueue
{
public:
    static constexpr int kMaxReports = 200;
    static constexpr qint64 kMaxWeight = 262'144;

    void append(ReportRef report);
    // Reports read back from the spool go before everything captured since start.
    void prepend(const QList<ReportRef> &reports);

    QList<ReportRef> oldest(int count) const;
    void remove(const QList<ReportRef> &sent);
    // Writes the install id into each report and returns copies of their envelopes, in order.
    Json stampAndCopy(const QList<ReportRef> &reports, const QString &installId);

    Json envelopes() const; // a JSON list, oldest first
    int size() const;
    bool isEmpty() const { return size() == 0; }

private:
    void cap();

    mutable std::mutex m_mutex;
    std::deque<ReportRef> m_reports;
};
