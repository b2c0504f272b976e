/*
 * Keeps error reports in memory, oldest at the front, and trims from the front whenever something
 * is added. A batch is read with oldest, stamped with the install id and later removed by the same
 * pointers, so it stays queued in between. One mutex guards the deque and the stamping of
 * envelopes.
 */
#include "core/telemetry/report_queue.h"

#include <algorithm>

namespace {
constexpr qint64 kInstallIdRoom = 30;
}

qint64 ErrorReport::weigh(const Json &envelope)
{
    // Counts UTF-16 units, not bytes: "é" is two bytes in UTF-8 but adds 1 here.
    const qint64 length = QString::fromUtf8(dumpJson(envelope)).size();
    const Json &id = jsonAt(envelope, "install_id");
    // A null id is written as 4 characters and a 32-character id with its quotes as 34, hence 30
    // more.
    return length + 1 + (id.is_null() ? kInstallIdRoom : 0);
}

ReportRef ErrorReport::make(Json envelope)
{
    auto report = std::make_shared<ErrorReport>();
    // Weigh before the move, which gives the envelope away.
    report->weight = weigh(envelope);
    report->envelope = std::move(envelope);
    return report;
}

void ReportQueue::append(ReportRef report)
{
    std::lock_guard lock(m_mutex);
    m_reports.push_back(std::move(report));
    cap();
}

void ReportQueue::prepend(const QList<ReportRef> &reports)
{
    std::lock_guard lock(m_mutex);
    m_reports.insert(m_reports.begin(), reports.begin(), reports.end());
    cap();
}

QList<ReportRef> ReportQueue::oldest(int count) const
{
    std::lock_guard lock(m_mutex);
    QList<ReportRef> out;
    for (const auto &report : m_reports) {
        if (out.size() >= count)
            break;
        out.append(report);
    }
    return out;
}

void ReportQueue::remove(const QList<ReportRef> &sent)
{
    std::lock_guard lock(m_mutex);
    // Compares pointers, not contents. A report that cap() has already dropped is simply not
    // found.
    std::erase_if(m_reports, [&](const ReportRef &report) { return sent.contains(report); });
}

Json ReportQueue::stampAndCopy(const QList<ReportRef> &reports, const QString &installId)
{
    std::lock_guard lock(m_mutex);
    Json events = Json::array();
    for (const auto &report : reports) {
        // Changes the queued report itself, so envelopes() shows the id from now on. The weight
        // stays as it was.
        report->envelope["install_id"] = installId.toStdString();
        events.push_back(report->envelope);
    }
    return events;
}

Json ReportQueue::envelopes() const
{
    std::lock_guard lock(m_mutex);
    Json events = Json::array();
    for (const auto &report : m_reports)
        events.push_back(report->envelope);
    return events;
}

int ReportQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_reports.size());
}

// The caller must hold m_mutex; it is not recursive, so locking here would deadlock.
void ReportQueue::cap()
{
    while (m_reports.size() > size_t(kMaxReports))
        m_reports.pop_front();
    // From the newest back: the first report that takes the sum over the budget goes, with
    // everything older. The newest stays even when it alone is over.
    qint64 sum = 0;
    // With three reports of 100,000 each, the sum reaches 300,000 at index 0, so only the oldest
    // goes.
    for (auto i = qsizetype(m_reports.size()) - 1; i >= 0; --i) {
        sum += m_reports[size_t(i)]->weight;
        if (sum > kMaxWeight && i != qsizetype(m_reports.size()) - 1) {
            m_reports.erase(m_reports.begin(), m_reports.begin() + i + 1);
            break;
        }
    }
}
