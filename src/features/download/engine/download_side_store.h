#pragma once

#include "core/utils/json.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class DownloadStore;

// "download_sizes" and "download_posters": the size the release listing gave for a download and
// a picture for it, keyed by the download's current id. Kept parsed in memory; written whole
// after the store's debounce.
class DownloadSideStore : public QObject
{
    Q_OBJECT

public:
    static constexpr char kSizesKey[] = "download_sizes";
    static constexpr char kPostersKey[] = "download_posters";
    enum class Kind { sizes, posters };

    explicit DownloadSideStore(DownloadStore &store, QObject *parent = nullptr);
    ~DownloadSideStore() override;
    static DownloadSideStore &instance();

    QCoro::Task<QMap<QString, qint64>> sizes();
    QCoro::Task<QMap<QString, QString>> posters();
    QCoro::Task<void> rememberSize(QString id, qint64 bytes);
    QCoro::Task<void> rememberPoster(QString id, QString url);
    QCoro::Task<void> rekey(Kind kind, QString from, QString to);
    // Both kinds; a kind is written only when one of the ids was in it.
    QCoro::Task<void> forget(QList<QString> ids);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> readStored();
    Json readObject(const char *key, bool numbers);
    void write(Kind kind);
    Json &values(Kind kind) { return kind == Kind::sizes ? m_sizes : m_posters; }

    DownloadStore &m_store;
    Json m_sizes = Json::object();
    Json m_posters = Json::object();
    // The maps as handed out, made again only after a change: the Downloads screen reads them on
    // every poll, and an unchanged map stays the same shared data.
    std::optional<QMap<QString, qint64>> m_sizesRead;
    std::optional<QMap<QString, QString>> m_postersRead;
    SharedTask<void> m_loading;
};
