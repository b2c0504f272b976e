#pragma once

#include "core/session/continue_entry.h"
#include "core/utils/json.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>
#include <utility>
#include <vector>

class ApiClient;
class AuthService;
class ContinueWatching;

// Mirrors the continue-watching list on the service for the signed-in viewer: every accepted
// report and removal goes to "/api/watch-progress", one request at a time, and the service's
// list is pulled and merged in at sign-in and whenever asked. Failures are never reported: a
// lost write is overtaken by the next report of the same title.
class PlaybackProgressSync : public QObject
{
    Q_OBJECT

public:
    PlaybackProgressSync(ApiClient &api, AuthService &auth, ContinueWatching &store, QObject *parent = nullptr);
    static PlaybackProgressSync &instance();

    // Once per run: installs the store's hooks and follows the sign-in service.
    void start();
    // Starts a pull, or joins the one in flight, and completes when it has ended. Completes at
    // once with nobody signed in. Never throws.
    QCoro::Task<void> refresh();

    // The body of one POST: every key present, absent values as null; marks and stamp stay local.
    static Json outgoingRecord(const ContinueEntry &entry);
    // One item of the service's list, or none when it fails any test.
    static std::optional<ContinueEntry> readItem(const Json &item);

    const std::optional<QString> &userId() const { return m_userId; }
    int generation() const { return m_generation; }
    bool isDraining() const { return m_draining; }
    qsizetype queued() const { return qsizetype(m_queue.size()); }

private:
    struct Job {
        int session = 0;         // the sign-in service's session when queued
        std::optional<Json> body; // a POST of this record; none: a DELETE
    };

    void followViewer();
    void forgetViewer();
    void report(const ContinueEntry &entry);
    void removeTitle(qint64 contentId);
    void enqueue(qint64 contentId, Job job);
    QCoro::Task<void> drain();
    QCoro::Task<void> pull(int generation);

    ApiClient &m_api;
    AuthService &m_auth;
    ContinueWatching &m_store;
    std::optional<QString> m_userId;
    int m_generation = 0;
    bool m_started = false;
    SharedTask<void> m_pull;
    std::vector<std::pair<qint64, Job>> m_queue; // one job per title, in first-queued order
    bool m_draining = false;
};
