/*
 * Keeps the recent search terms in memory and mirrors them to the preference store. record() and
 * remove() first wait for load(), then compute a new list with a static helper, publish it through
 * setTerms() and write it with save(). load() shares one read among its callers, while clear()
 * counts its calls so that a read under way can tell its result is out of date. recordTerm(),
 * removeTerm() and clearAll() start the same work without making the caller wait.
 */
#include "features/search/search_history.h"

#include "core/storage/app_storage.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QJSEngine>
#include <QPointer>
#include <QSet>

namespace {

// A task that is done at once; clear() uses it to mark loading as finished without reading.
QCoro::Task<void> nothing()
{
    co_return;
}

} // namespace

SearchHistory::SearchHistory(AppStorage &storage, QObject *parent)
    : SearchHistory([&storage] { return storage.prefs(); }, parent)
{
}

SearchHistory::SearchHistory(PrefsSource prefs, QObject *parent) : QObject(parent), m_prefs(std::move(prefs)) {}

SearchHistory &SearchHistory::instance()
{
    static auto *history = new SearchHistory(AppStorage::instance());
    return *history;
}

SearchHistory *SearchHistory::create(QQmlEngine *, QJSEngine *)
{
    SearchHistory *history = &instance();
    // Without this the QML engine could delete an object that C++ callers still reach through
    // instance().
    QJSEngine::setObjectOwnership(history, QJSEngine::CppOwnership);
    return history;
}

QStringList SearchHistory::tidy(const QStringList &stored)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &raw : stored) {
        const QString term = raw.trimmed();
        if (term.isEmpty())
            continue;
        // Duplicates are found without regard to case, and the first spelling stays: " Dune ",
        // "dune" and "" become just "Dune".
        const QString folded = term.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        out.append(term);
        if (out.size() == kMaxTerms)
            break;
    }
    return out;
}

QStringList SearchHistory::recorded(const QStringList &terms, const QString &term)
{
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty())
        return terms;
    const QString folded = trimmed.toLower();
    // The new term goes first and replaces an older spelling: recording "alien" in "Dune", "Alien"
    // gives "alien", "Dune". Beyond kMaxTerms the oldest drop off.
    QStringList out{trimmed};
    for (const QString &t : terms)
        if (t.toLower() != folded)
            out.append(t);
    if (out.size() > kMaxTerms)
        out = out.mid(0, kMaxTerms);
    return out;
}

QStringList SearchHistory::removed(const QStringList &terms, const QString &term)
{
    const QString folded = term.trimmed().toLower();
    if (folded.isEmpty())
        return terms;
    QStringList out;
    for (const QString &t : terms)
        if (t.toLower() != folded)
            out.append(t);
    return out;
}

QCoro::Task<void> SearchHistory::load()
{
    // The finished task is kept, so later calls return without reading again. read() catches
    // standard exceptions, so a read that failed that way counts as loaded too.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(read());
    const SharedTask<void> loading = m_loading;
    co_await loading;
}

QCoro::Task<void> SearchHistory::read()
{
    // If clear() runs during the wait, the counts differ and the stored list is ignored.
    const int clears = m_clears;
    QPointer<SearchHistory> self(this);
    try {
        PrefStore *prefs = co_await m_prefs();
        if (!self || !prefs || clears != m_clears)
            co_return;
        const auto stored = prefs->getStringList(QString::fromLatin1(kPrefKey));
        if (!stored || stored->isEmpty())
            co_return;
        const QStringList terms = tidy(*stored);
        if (terms.isEmpty())
            co_return;
        setTerms(terms);
    } catch (const std::exception &e) {
        qCWarning(lcSearch) << "recent searches not read:" << e.what();
    }
}

QCoro::Task<void> SearchHistory::record(QString term)
{
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty())
        co_return;
    QPointer<SearchHistory> self(this);
    // Loading comes first, or saving the new term would overwrite stored terms not yet read.
    co_await load();
    if (!self)
        co_return;
    const QStringList next = recorded(m_terms, trimmed);
    // The same term, spelled the same, is already on top, so there is nothing to write.
    if (next == m_terms)
        co_return;
    setTerms(next);
    co_await save();
}

QCoro::Task<void> SearchHistory::remove(QString term)
{
    if (term.trimmed().isEmpty())
        co_return;
    QPointer<SearchHistory> self(this);
    co_await load();
    if (!self)
        co_return;
    const QStringList next = removed(m_terms, term);
    if (next == m_terms)
        co_return;
    setTerms(next);
    co_await save();
}

QCoro::Task<void> SearchHistory::clear()
{
    ++m_clears;
    // Cleared before anything was read: a later load must not bring the stored list back.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(nothing());
    // The list empties before the wait, so listeners see it cleared without waiting for the store.
    if (!m_terms.isEmpty())
        setTerms({});
    PrefStore *prefs = co_await m_prefs();
    if (prefs && !prefs->remove(QString::fromLatin1(kPrefKey)))
        throw std::runtime_error("recent searches not removed");
}

QCoro::Task<void> SearchHistory::save()
{
    PrefStore *prefs = co_await m_prefs();
    // Whatever the list holds when the store answers: each save writes the whole list.
    if (prefs && !prefs->setStringList(QString::fromLatin1(kPrefKey), m_terms))
        throw std::runtime_error("recent searches not saved");
}

void SearchHistory::setTerms(const QStringList &terms)
{
    m_terms = terms;
    emit termsChanged();
}

void SearchHistory::recordTerm(const QString &term)
{
    // The checks and errors are those of record(); a failure goes to runInBackground() with this
    // message, not to the caller.
    runInBackground(record(term), lcSearch, "recent search not recorded");
}

void SearchHistory::removeTerm(const QString &term)
{
    runInBackground(remove(term), lcSearch, "recent search not removed");
}

void SearchHistory::clearAll()
{
    runInBackground(clear(), lcSearch, "recent searches not cleared");
}

#include "moc_search_history.cpp"
