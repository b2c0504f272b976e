/*
 * Keeps two JSON maps keyed by id in memory and exchanges them with DownloadStore as whole texts.
 * Reads and changes first await load, so the stored maps are in place before they are used. A
 * change edits the JSON map and then calls write, which drops the decoded copy and queues the
 * text; sizes and posters rebuild that copy when next asked.
 */
#include "features/download/engine/download_side_store.h"

#include "features/download/engine/download_log.h"
#include "features/download/engine/download_store.h"

#include <QPointer>

#include <cmath>

DownloadSideStore::DownloadSideStore(DownloadStore &store, QObject *parent) : QObject(parent), m_store(store) {}

DownloadSideStore::~DownloadSideStore()
{
    // Queued producers capture this and encode its maps, so they have to run while the maps still
    // exist.
    m_store.flush();
}

DownloadSideStore &DownloadSideStore::instance()
{
    static auto *sideStore = new DownloadSideStore(DownloadStore::instance());
    return *sideStore;
}

QCoro::Task<void> DownloadSideStore::load()
{
    // The first caller starts the read and later ones await the same task, so a second read cannot
    // replace maps changed in the meantime.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(readStored());
    co_await m_loading;
}

QCoro::Task<void> DownloadSideStore::readStored()
{
    const QPointer<DownloadSideStore> self(this);
    co_await m_store.open();
    // The object may be destroyed while the store opens; its members must not be touched then.
    if (!self)
        co_return;
    m_sizes = readObject(kSizesKey, true);
    m_posters = readObject(kPostersKey, false);
    m_sizesRead.reset();
    m_postersRead.reset();
}

Json DownloadSideStore::readObject(const char *key, bool numbers)
{
    Json out = Json::object();
    const auto raw = m_store.read(QLatin1String(key));
    if (!raw || raw->isEmpty())
        return out;
    bool damaged = false;
    Json doc;
    try {
        doc = parseJson(raw->toUtf8());
        damaged = !doc.is_object();
    } catch (const std::exception &) {
        damaged = true;
    }
    if (!damaged) {
        for (const auto &[id, value] : doc.items()) {
            if (numbers) {
                // One member that is not a number costs that member, not the whole map.
                if (!value.is_number() || !std::isfinite(value.get<double>())) {
                    damaged = true;
                    continue;
                }
                // A fraction is cut toward zero: 12.7 becomes 12.
                out[id] = value.is_number_integer() ? value.get<qint64>() : qint64(std::trunc(value.get<double>()));
            } else {
                out[id] = value.is_string() ? value.get<std::string>() : value.dump();
            }
        }
    }
    // Text that does not parse or is not an object gives an empty map; for sizes, {"a":1,"b":"x"}
    // keeps only a. The next write would replace the stored text, so the full original is backed
    // up first.
    if (damaged) {
        qCWarning(lcDownload) << "the stored" << key << "were damaged; their text is kept aside";
        m_store.keepBackup(QLatin1String(key), *raw);
    }
    return out;
}

void DownloadSideStore::write(Kind kind)
{
    if (kind == Kind::sizes)
        m_sizesRead.reset();
    else
        m_postersRead.reset();
    // The text is encoded when the producer runs, not here, so it holds the latest map even if
    // more changes follow before the flush.
    m_store.writeLater(QLatin1String(kind == Kind::sizes ? kSizesKey : kPostersKey),
                       [this, kind]() -> std::optional<QString> { return QString::fromUtf8(dumpJson(values(kind))); });
}

QCoro::Task<QMap<QString, qint64>> DownloadSideStore::sizes()
{
    co_await load();
    if (!m_sizesRead) {
        QMap<QString, qint64> decoded;
        for (const auto &[id, value] : m_sizes.items())
            decoded.insert(QString::fromStdString(id), value.get<qint64>());
        m_sizesRead = std::move(decoded);
    }
    QMap<QString, qint64> out = *m_sizesRead;
    co_return out;
}

QCoro::Task<QMap<QString, QString>> DownloadSideStore::posters()
{
    co_await load();
    if (!m_postersRead) {
        QMap<QString, QString> decoded;
        for (const auto &[id, value] : m_posters.items())
            decoded.insert(QString::fromStdString(id), QString::fromStdString(value.get<std::string>()));
        m_postersRead = std::move(decoded);
    }
    QMap<QString, QString> out = *m_postersRead;
    co_return out;
}

QCoro::Task<void> DownloadSideStore::rememberSize(QString id, qint64 bytes)
{
    co_await load();
    m_sizes[id.toStdString()] = bytes;
    write(Kind::sizes);
}

QCoro::Task<void> DownloadSideStore::rememberPoster(QString id, QString url)
{
    co_await load();
    m_posters[id.toStdString()] = url.toStdString();
    write(Kind::posters);
}

QCoro::Task<void> DownloadSideStore::rekey(Kind kind, QString from, QString to)
{
    co_await load();
    // read counts a write still pending, so a map changed moments ago passes this check before it
    // reaches storage.
    if (from == to || !m_store.read(QLatin1String(kind == Kind::sizes ? kSizesKey : kPostersKey)))
        co_return;
    Json &map = values(kind);
    const std::string old = from.toStdString();
    if (map.contains(old)) {
        // Copied out before the erase, which destroys the member. An entry already under the new
        // id is overwritten.
        Json value = map[old];
        map.erase(old);
        map[to.toStdString()] = std::move(value);
    }
    write(kind);
}

QCoro::Task<void> DownloadSideStore::forget(QList<QString> ids)
{
    co_await load();
    if (ids.isEmpty())
        co_return;
    for (const Kind kind : {Kind::sizes, Kind::posters}) {
        Json &map = values(kind);
        bool any = false;
        // erase stands before || so that it runs for each id; the other way round, the first hit
        // would leave later ids in the map.
        for (const QString &id : std::as_const(ids))
            any = map.erase(id.toStdString()) > 0 || any;
        if (any)
            write(kind);
    }
}

#include "moc_download_side_store.cpp"
