#pragma once

#include "core/utils/json.h"
#include "core/utils/shared_task.h"
#include "features/download/engine/download_meta.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class DownloadStore;

// "download_meta": which title, season and episode each download belongs to, keyed by the
// download's current id (queue id, then engine task id). Kept parsed in memory; each change is
// written whole after the store's debounce, in the order the changes were made.
class DownloadMetaStore : public QObject
{
    Q_OBJECT

public:
    static constexpr char kKey[] = "download_meta";

    explicit DownloadMetaStore(DownloadStore &store, QObject *parent = nullptr);
    ~DownloadMetaStore() override;
    static DownloadMetaStore &instance();

    QCoro::Task<QMap<QString, DownloadMeta>> all();
    QCoro::Task<void> remember(QString id, DownloadMeta meta);
    QCoro::Task<void> rekey(QString from, QString to, std::optional<DownloadMeta> record = std::nullopt);
    QCoro::Task<void> forget(QList<QString> ids);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> readStored();
    void write();

    DownloadStore &m_store;
    Json m_records = Json::object();
    // The same records decoded once: the Downloads screen asks for all of them on every poll.
    QMap<QString, DownloadMeta> m_decoded;
    SharedTask<void> m_loading;
};
