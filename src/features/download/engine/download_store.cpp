#include "features/download/engine/download_store.h"

#include "core/storage/app_storage.h"
#include "core/storage/pref_store.h"
#include "features/download/engine/download_log.h"

#include <QCoreApplication>

DownloadStore::DownloadStore(AppStorage &storage, QObject *parent) : QObject(parent), m_storage(storage)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDebounce);
    connect(&m_timer, &QTimer::timeout, this, &DownloadStore::flush);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &DownloadStore::flush);
}

DownloadStore::~DownloadStore()
{
    flush();
    if (m_prefs)
        for (const QString &key : std::as_const(m_dropping))
            m_prefs->remove(key);
}

DownloadStore &DownloadStore::instance()
{
    static auto *store = new DownloadStore(AppStorage::instance());
    return *store;
}

QCoro::Task<PrefStore *> DownloadStore::open()
{
    if (!m_opened) {
        m_opened = true;
        m_prefs = co_await m_storage.prefs();
        if (m_prefs) {
            const QString prefix = QLatin1String(kJournalPrefix);
            for (const QString &key : m_prefs->keys(prefix))
                if (const auto text = m_prefs->getString(key))
                    m_leftJournal.insert(key.mid(prefix.size()), *text);
        }
    }
    co_return m_prefs;
}

std::optional<QString> DownloadStore::read(const QString &key) const
{
    if (const auto pending = m_pending.constFind(key); pending != m_pending.constEnd())
        return (*pending)();
    if (!m_prefs)
        return std::nullopt;
    return m_prefs->getString(key);
}

std::optional<bool> DownloadStore::readBool(const QString &key) const
{
    return m_prefs ? m_prefs->getBool(key) : std::nullopt;
}

bool DownloadStore::writeBoolNow(const QString &key, bool value)
{
    if (!m_prefs)
        return true;
    flush();
    return m_prefs->setBool(key, value);
}

void DownloadStore::writeLater(const QString &key, Producer producer)
{
    if (!m_prefs)
        return;
    if (!m_pending.contains(key))
        m_order.append(key);
    m_pending.insert(key, std::move(producer));
    if (!m_timer.isActive())
        m_timer.start();
}

bool DownloadStore::writeNow(const QString &key, const std::optional<QString> &text)
{
    if (!m_prefs)
        return true; // no store: the lists live in memory only
    flush();
    return store(key, text);
}

void DownloadStore::keepBackup(const QString &key, const QString &raw)
{
    if (!m_prefs)
        return;
    if (!m_prefs->setString(key + QLatin1String(kBackupSuffix), raw))
        qCWarning(lcDownload).noquote() << "could not keep a backup of" << key;
}

bool DownloadStore::journal(const QString &id, const QString &text)
{
    if (!m_prefs)
        return true; // no store: nothing is kept beyond the run anyway
    const QString key = QLatin1String(kJournalPrefix) + id;
    m_dropping.removeAll(key); // written anew: not the covered one any more
    if (!store(key, text))
        return false;
    if (!m_journal.contains(key))
        m_journal.append(key);
    if (!m_timer.isActive())
        m_timer.start();
    return true;
}

void DownloadStore::dropLeftJournal()
{
    if (!m_prefs || m_leftJournal.isEmpty())
        return;
    flush();
    for (auto it = m_leftJournal.constBegin(); it != m_leftJournal.constEnd(); ++it)
        m_prefs->remove(QLatin1String(kJournalPrefix) + it.key());
    m_leftJournal.clear();
}

void DownloadStore::flush()
{
    m_timer.stop();
    const auto pending = std::exchange(m_pending, {});
    const QStringList order = std::exchange(m_order, {});
    // Every journaled record is in the lists in memory, which these writes store whole.
    const QStringList journal = std::exchange(m_journal, {});
    bool stored = true;
    for (const QString &key : order) {
        if (store(key, pending.value(key)()))
            continue;
        stored = false;
        // Tried again with the next flush (not on a timer of its own: a broken store is not
        // hammered), and the journal stays until then.
        if (!m_pending.contains(key)) {
            m_order.append(key);
            m_pending.insert(key, pending.value(key));
        }
    }
    if (!m_prefs)
        return;
    if (!stored) {
        m_journal = journal + m_journal;
        return;
    }
    // Dropped a few at a time between other events: a batch of thousands of starts leaves a
    // journal key each, and one long run of removals would stall the interface.
    m_dropping.append(journal);
    dropSomeJournal();
}

void DownloadStore::dropSomeJournal()
{
    constexpr int kPerTurn = 64;
    for (int n = 0; n < kPerTurn && !m_dropping.isEmpty() && m_prefs; ++n)
        m_prefs->remove(m_dropping.takeFirst());
    if (!m_dropping.isEmpty() && !m_dropScheduled) {
        m_dropScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_dropScheduled = false;
            dropSomeJournal();
        });
    }
}

bool DownloadStore::store(const QString &key, const std::optional<QString> &text)
{
    if (!m_prefs)
        return true;
    const bool ok = text ? m_prefs->setString(key, *text) : m_prefs->remove(key);
    if (!ok)
        qCWarning(lcDownload).noquote() << "could not store" << key;
    return ok;
}

#include "moc_download_store.cpp"
