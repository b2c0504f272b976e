#pragma once

#include "core/utils/json.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class AppStorage;
class Clock;
class PrefStore;

// The stored JSON text of one catalogue answer.
struct CatalogueHit {
    QString text;
};

// Stale-while-revalidate store of catalogue answers in the preference store: an answer is served
// while at most 24 h old; answers over 524,288 characters are not kept; more than 64 entries or
// more than 2,097,152 characters in all evict the oldest stored first.
class CatalogueCache
{
public:
    static constexpr char kPrefix[] = "qn:catalogue:v1:";
    static constexpr char kIndexKey[] = "qn:catalogue:v1:index";
    static constexpr char kEntryPrefix[] = "qn:catalogue:v1:e:";
    static constexpr qint64 kLifeMs = 86'400'000;
    static constexpr qsizetype kMaxEntryChars = 524'288;
    static constexpr qsizetype kMaxTotalChars = 2'097'152;
    static constexpr int kMaxEntries = 64;

    // appVersion: the version an index must carry to be used.
    CatalogueCache(AppStorage &storage, Clock &clock, QString appVersion);
    static CatalogueCache &instance();

    // On the path as the caller passed it; a query written into it is not judged.
    static bool isCataloguePath(const QString &path);

    // The first call starts loading; every call returns the same pending load.
    QCoro::Task<void> load();
    bool isLoaded() const { return m_loaded; }
    std::optional<CatalogueHit> peek(const QString &url) const;
    // True only when an earlier stored text existed and the new text differs. since: the
    // generation when the answer was asked for; a clear after it stores nothing.
    QCoro::Task<bool> put(const QString &url, const Json &value,
                          std::optional<int> since = std::nullopt);
    // The same for a shared answer, encoded on a worker (the client's road: a large answer
    // must not stall the event loop while it is measured).
    QCoro::Task<bool> put(const QString &url, std::shared_ptr<const Json> value,
                          std::optional<int> since = std::nullopt);
    // Raised by every clear.
    int generation() const { return m_generation; }
    // Entries stored up to now are no longer served.
    void suppressHeld();
    // Removes everything stored (sign-out).
    QCoro::Task<void> clear();

private:
    struct Row {
        qint64 at = 0;
        qint64 n = 0;
    };
    QCoro::Task<void> doLoad();
    QCoro::Task<bool> store(QString url, QString text, int generation, qint64 at);
    void evict(const QString &kept);
    void saveIndex();
    int rowIndex(const QString &url) const;

    AppStorage &m_storage;
    Clock &m_clock;
    QString m_appVersion;
    int m_generation = 0;
    PrefStore *m_prefs = nullptr;
    QList<QPair<QString, Row>> m_index; // insertion order
    SharedTask<void> m_loading;
    bool m_loaded = false;
    qint64 m_suppressedAtMs = 0;
    // Background stores check it after each wait: the cache may be gone by then (tests).
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
