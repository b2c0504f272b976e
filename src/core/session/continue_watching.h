#pragma once

#include "core/session/continue_entry.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class AppStorage;
class Clock;
class PrefStore;

// The local resume list: for each title the viewer started and did not finish, where they
// stopped, newest first, at most one entry per title. Kept under "qn:continue:v1". It knows
// nothing of the network: accepted reports, removals and wipes go to three hooks that the
// progress sync fills.
class ContinueWatching : public QObject
{
    Q_OBJECT

public:
    static constexpr char kPrefKey[] = "qn:continue:v1";
    static constexpr int kMaxTitles = 20;
    static constexpr int kMaxMarks = 200;

    // One progress report of the player.
    struct Report {
        qint64 contentId = 0;
        bool deliberate = false; // an explicit seek near the start, or the end of playback
        int duration = 0;        // seconds
        std::optional<int> episodeIndex{};
        std::optional<QString> episodeLabel{};
        std::optional<QString> fileKey{};
        int position = 0;        // seconds
        std::optional<QString> poster{};
        std::optional<QString> seasonKey{};
        bool sync = true;        // false for downloaded files: never mirrored
        QString title{};
    };

    ContinueWatching(AppStorage &storage, Clock &clock, QObject *parent = nullptr);
    static ContinueWatching &instance();

    // Only the first call loads; later calls wait for that one load.
    QCoro::Task<void> load();
    QCoro::Task<void> record(Report report);
    int positionFor(qint64 contentId, const std::optional<QString> &seasonKey = std::nullopt,
                    const std::optional<int> &episodeIndex = std::nullopt,
                    const std::optional<QString> &fileKey = std::nullopt) const;
    std::optional<ContinueEntry> entryFor(qint64 contentId) const;
    std::optional<EpisodeMark> markFor(qint64 contentId, const std::optional<QString> &seasonKey = std::nullopt,
                                       const std::optional<int> &episodeIndex = std::nullopt) const;
    QCoro::Task<void> remove(qint64 contentId);
    // Forgets everything: sign-out, and clearing the watched history.
    QCoro::Task<void> clearLocal();
    // Writes again when the last write failed.
    QCoro::Task<void> flushIfDirty();
    // The service's copy; the newer copy of each title wins.
    QCoro::Task<void> mergeRemote(QList<ContinueEntry> remote);

    const QList<ContinueEntry> &entries() const { return m_entries; }
    bool isLoaded() const { return m_loaded; }
    bool persists() const { return m_persist; }
    bool isDirty() const { return m_dirty; }

    // Filled once by the progress sync.
    std::function<void(const ContinueEntry &)> onReport;
    std::function<void(qint64 contentId)> onRemove;
    std::function<void()> onClear;

signals:
    void changed();

private:
    const ContinueEntry *first(qint64 contentId) const;
    qint64 stamp() const;
    QCoro::Task<void> doLoad();
    QCoro::Task<PrefStore *> openPrefs();
    QCoro::Task<void> write();

    AppStorage &m_storage;
    Clock &m_clock;
    QList<ContinueEntry> m_entries;
    SharedTask<void> m_loading;
    bool m_loaded = false;
    bool m_persist = true;
    bool m_dirty = false;
    PrefStore *m_prefs = nullptr;
};
