/*
 * Holds each download's catalogue record twice, as JSON ready for writing and decoded for reading,
 * after one shared load from the store. The public coroutines wait for that load first. A change
 * goes to both maps together and then schedules a write, so the two must keep the same set of ids.
 */
#include "features/download/engine/download_meta_store.h"

#include "features/download/engine/download_log.h"
#include "features/download/engine/download_store.h"

#include <QPointer>

DownloadMetaStore::DownloadMetaStore(DownloadStore &store, QObject *parent) : QObject(parent), m_store(store) {}

DownloadMetaStore::~DownloadMetaStore()
{
    // A pending write calls back into this object for m_records, so it has to run before the
    // members are destroyed.
    m_store.flush();
}

DownloadMetaStore &DownloadMetaStore::instance()
{
    static auto *metaStore = new DownloadMetaStore(DownloadStore::instance());
    return *metaStore;
}

QCoro::Task<void> DownloadMetaStore::load()
{
    // Callers that arrive while the read is still running wait on the same task instead of
    // starting a second one.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(readStored());
    co_await m_loading;
}

QCoro::Task<void> DownloadMetaStore::readStored()
{
    // The object may be destroyed while the store opens; the pointer then turns null and no member
    // is touched.
    const QPointer<DownloadMetaStore> self(this);
    co_await m_store.open();
    if (!self)
        co_return;
    const auto raw = m_store.read(QLatin1String(kKey));
    if (!raw || raw->isEmpty())
        co_return;
    bool damaged = false;
    Json doc;
    try {
        doc = parseJson(raw->toUtf8());
        damaged = !doc.is_object();
    } catch (const std::exception &) {
        damaged = true;
    }
    Json records = Json::object();
    if (!damaged) {
        for (const auto &[id, value] : doc.items()) {
            if (!value.is_object())
                continue;
            try {
                DownloadMeta meta = DownloadMeta::fromJson(value);
                // Encoded again from the decoded form rather than copied, so both maps hold the
                // same fields.
                records[id] = meta.toJson();
                m_decoded.insert(QString::fromStdString(id), std::move(meta));
            } catch (const FormatError &e) {
                damaged = true; // one bad record costs that record
                qCWarning(lcDownload).noquote() << "dropped a stored download record:" << QString::fromUtf8(e.what());
            }
        }
    }
    if (damaged) {
        qCWarning(lcDownload) << "the stored download records were damaged; their text is kept aside";
        m_store.keepBackup(QLatin1String(kKey), *raw);
    }
    m_records = std::move(records);
}

void DownloadMetaStore::write()
{
    // The text is built when the callback runs, not here, so changes made in between are included.
    m_store.writeLater(QLatin1String(kKey), [this]() -> std::optional<QString> {
        return QString::fromUtf8(dumpJson(m_records));
    });
}

QCoro::Task<QMap<QString, DownloadMeta>> DownloadMetaStore::all()
{
    co_await load();
    QMap<QString, DownloadMeta> out = m_decoded;
    co_return out;
}

QCoro::Task<void> DownloadMetaStore::remember(QString id, DownloadMeta meta)
{
    co_await load();
    m_records[id.toStdString()] = meta.toJson();
    m_decoded.insert(id, std::move(meta));
    write();
}

QCoro::Task<void> DownloadMetaStore::rekey(QString from, QString to, std::optional<DownloadMeta> record)
{
    co_await load();
    if (from == to)
        co_return;
    std::optional<Json> kept;
    const std::string old = from.toStdString();
    if (m_records.contains(old)) {
        kept = m_records[old];
        m_records.erase(old);
    }
    // Both forms leave the old id before anything is stored under the new one. A record passed in
    // replaces what was kept; with neither, the new id gets no entry.
    std::optional<DownloadMeta> keptMeta = m_decoded.contains(from) ? std::optional(m_decoded.take(from)) : std::nullopt;
    if (record) {
        kept = record->toJson();
        keptMeta = std::move(record);
    }
    if (kept && keptMeta) {
        m_records[to.toStdString()] = *kept;
        m_decoded.insert(to, std::move(*keptMeta));
    }
    write();
}

QCoro::Task<void> DownloadMetaStore::forget(QList<QString> ids)
{
    co_await load();
    if (ids.isEmpty())
        co_return;
    for (const QString &id : std::as_const(ids)) {
        m_records.erase(id.toStdString());
        m_decoded.remove(id);
    }
    write();
}

#include "moc_download_meta_store.cpp"
