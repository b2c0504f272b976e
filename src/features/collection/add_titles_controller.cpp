/*
 * Lets the viewer search titles and add them to or remove them from one list, then reports how
 * many were added and removed. Typing leads through the debouncer to search(), which fills the
 * rows; toggle() sends one change and updates m_inList only after the request succeeded. A reply
 * that arrives after close() changes nothing. edits() compares the membership at opening with the
 * present one, so showAddToListSheet() reads it before the controller is deleted.
 */
#include "features/collection/add_titles_controller.h"

#include "core/api/api_client.h"
#include "core/catalogue/catalogue_api.h"
#include "core/catalogue/own_lists_api.h"
#include "core/navigation/desktop_shell.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/sheet_popups.h"

#include <QJSEngine>
#include <QQuickItem>

namespace {

constexpr char kAddTitlesDialogUrl[] = "qrc:/Quintaro/Collection/AddTitlesDialog.qml";
constexpr char kAddTitlesSheetUrl[] = "qrc:/Quintaro/Collection/AddTitlesSheet.qml";

QVariantMap searchResultRow(const ApiContent &item)
{
    QString meta = item.typeLabel();
    if (item.year() > 0)
        meta += QStringLiteral("  \u00b7  ") + QString::number(item.year());
    return {{QStringLiteral("contentId"), item.contentId},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("posterUrl"), item.posterUrl},
            {QStringLiteral("meta"), meta},
            {QStringLiteral("rating"), item.rating()}};
}

} // namespace

QCoro::Task<std::pair<int, int>> showAddToListSheet(QQuickItem *context, QSet<qint64> held, qint64 listId,
                                                    QString listName)
{
    // The controller outlives the popup so that the counts survive every way of closing it.
    QPointer<AddTitlesController> controller = new AddTitlesController(listId, listName, held);
    // C++ ownership stops QML's garbage collector from deleting it before the deleteLater() below.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    controller->setView(context);
    // The same controller serves both layouts; only the QML file differs.
    const bool dialog = DesktopShell::of(context);
    QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(controller.data())}};
    auto shown = showSheetPopup(context, QString::fromLatin1(dialog ? kAddTitlesDialogUrl : kAddTitlesSheetUrl),
                                std::move(properties));
    co_await std::move(shown);
    // The pointer turns null if the controller was destroyed during the wait; no counts can be
    // read then.
    if (!controller)
        co_return std::pair<int, int>(0, 0);
    controller->close();
    const std::pair<int, int> counts = controller->edits();
    controller->deleteLater();
    co_return counts;
}

// Members are initialised in the order of their declaration, so m_opening must be declared before
// m_inList, or it would copy a set already moved from.
AddTitlesController::AddTitlesController(qint64 listId, QString listName, QSet<qint64> opening,
                                         Scheduler &scheduler, QObject *parent)
    : QObject(parent),
      m_listId(listId),
      m_listName(std::move(listName)),
      m_opening(opening),
      m_inList(std::move(opening)),
      m_debounce(scheduler, kDebounceMs, this)
{
}

ApiClient &AddTitlesController::client() const
{
    return m_client ? *m_client : api();
}

void AddTitlesController::setSearching(bool searching)
{
    if (searching == m_searching)
        return;
    m_searching = searching;
    emit searchingChanged();
}

void AddTitlesController::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    emit failedChanged();
}

// Membership and busy state live in plain sets; a new revision number tells observers that either
// may have changed.
void AddTitlesController::bump()
{
    ++m_revision;
    emit revisionChanged();
}

void AddTitlesController::textChanged(const QString &text)
{
    m_debounce.cancel();
    if (!text.trimmed().isEmpty()) {
        // Searching shows from the keystroke on, through the delay too.
        setSearching(true);
        m_debounce.trigger([this, text] { runInBackground(search(text), lcList, "search not made"); });
        return;
    }
    // Cleared: the opening message at once, and any reply still coming is void.
    ++m_generation;
    m_results.clear();
    m_resultRows.clear();
    m_hasResults = false;
    emit resultsChanged();
    setSearching(false);
    setFailed(false);
}

QCoro::Task<void> AddTitlesController::search(QString text)
{
    // Each search voids the ones before it, as clearing the field does in textChanged().
    const int generation = ++m_generation;
    const QPointer<AddTitlesController> self(this);
    try {
        auto fetch = fetchSearch(text.trimmed(), std::nullopt, client());
        const QList<ApiContent> found = co_await std::move(fetch);
        if (!self || m_closed || generation != m_generation)
            co_return;
        // Both lists are refilled together, so an index means the same title in each.
        m_results.clear();
        m_resultRows.clear();
        for (const ApiContent &item : found) {
            if (item.contentType == QLatin1String("FRANCHISE") || item.franchiseSlug)
                continue;
            m_results.append(item);
            m_resultRows.append(searchResultRow(item));
        }
        m_hasResults = true;
        emit resultsChanged();
        setSearching(false);
        setFailed(false);
    } catch (...) {
        // A late failure of a replaced search must not mark the newer one as failed.
        if (!self || m_closed || generation != m_generation)
            co_return;
        // The earlier results stay in place after a failure.
        setSearching(false);
        setFailed(true);
    }
}

void AddTitlesController::toggle(qint64 contentId)
{
    runInBackground(toggleNow(contentId), lcList, "title not added or removed");
}

QCoro::Task<void> AddTitlesController::toggleNow(qint64 contentId)
{
    // While a title's request runs, further toggles of it are ignored, so its add and remove can't
    // overtake each other; other titles go on independently.
    if (contentId == 0 || m_busy.contains(contentId) || m_closed)
        co_return;
    // Fixed before the wait, since it decides the request, the update and the error text alike.
    const bool wasIn = m_inList.contains(contentId);
    // Looked up now, because a new search may replace m_results during the wait; it stays empty if
    // the title isn't among them.
    QString title;
    for (const ApiContent &item : std::as_const(m_results))
        if (item.contentId == contentId)
            title = item.title;
    m_busy.insert(contentId);
    bump();
    const QPointer<AddTitlesController> self(this);
    bool ok = true;
    try {
        if (wasIn) {
            auto remove = removeListItem(m_listId, contentId, client());
            co_await std::move(remove);
        } else {
            auto add = addListItem(m_listId, contentId, client());
            co_await std::move(add);
        }
    } catch (...) {
        ok = false;
    }
    if (!self || m_closed)
        co_return;
    // Cleared after success and failure alike, else the title could not be toggled again.
    m_busy.remove(contentId);
    if (ok && wasIn)
        m_inList.remove(contentId);
    else if (ok)
        m_inList.insert(contentId);
    bump();
    if (!ok && m_view)
        showAppSnackBar(m_view, {wasIn ? QStringLiteral("Couldn't remove that") : QStringLiteral("Couldn't add that"),
                                 title, AppSnackKind::Error, {}});
}

void AddTitlesController::close()
{
    m_closed = true;
    m_debounce.cancel();
}

// Counts net changes, not taps: opening with {1, 2} and ending with {2, 3} gives 1 added and 1
// removed, while adding 3 and removing it again counts as nothing.
std::pair<int, int> AddTitlesController::edits() const
{
    int added = 0;
    int removed = 0;
    for (qint64 id : m_inList)
        added += !m_opening.contains(id);
    for (qint64 id : m_opening)
        removed += !m_inList.contains(id);
    return {added, removed};
}

#include "moc_add_titles_controller.cpp"
