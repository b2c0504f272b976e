/*
 * Drives the two views of the viewer's own lists: a preview seeded with a page loaded elsewhere,
 * and a full page that loads everything itself. Both append pages by using the number of lists
 * held as the offset, and a busy flag keeps a second request from starting meanwhile. Work started
 * from QML runs as background coroutines, which hold a QPointer to their object and check it after
 * each wait, since the object can be destroyed while a request or sheet is open.
 */
#include "features/me/library/my_lists_controllers.h"

#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/collection/list_item.h"
#include "features/collection/list_page_controller.h"
#include "features/collection/list_sheet_controller.h"

#include <QUrl>

#include <algorithm>

namespace {

constexpr char kMyListsScreen[] = "qrc:/Quintaro/Me/Library/MyListsScreen.qml";
constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr int kListsPageMaxWidth = 760; // one column of cards, as wide as the Me page

// count may exceed what is held: 3 lists with a count of 5 give 3 cards.
QVariantList cardsOf(const QList<MyList> &lists, qsizetype count)
{
    QVariantList out;
    for (qsizetype i = 0; i < std::min(count, lists.size()); ++i)
        out.append(myListCard(lists[i]));
    return out;
}

} // namespace

QVariantMap myListCard(const MyList &list)
{
    // The viewer's own list: no owner, votes, saves or watched progress.
    ListItem item = ListItem::fromMyList(list);
    QVariantMap card = item.toVariant();
    card.insert(QStringLiteral("isPrivate"), list.isPrivate());
    return card;
}

// The list is taken by value because the coroutine outlives the call, and the caller's own items
// may change while the page is open.
QCoro::Task<bool> openOwnList(QQuickItem *context, MyList list)
{
    ListPageArgs args;
    args.id = list.id;
    args.owned = true;
    args.name = list.name;
    args.description = list.description;
    args.itemCount = list.itemCount;
    auto page = openList(context, std::move(args));
    const std::optional<bool> deleted = co_await std::move(page);
    // A page that closes without an answer counts as not deleted.
    co_return deleted.value_or(false);
}

QString listsCountLabel(qint64 total)
{
    return QString::number(total) + (total == 1 ? QStringLiteral(" list") : QStringLiteral(" lists"));
}

MyListsPreview::MyListsPreview(QObject *parent) : QObject(parent) {}

// Uses the shared client unless setClient supplied another.
ApiClient &MyListsPreview::client() const
{
    return m_client ? *m_client : api();
}

void MyListsPreview::setPage(const QVariant &page)
{
    setPage(page.value<SharedListsPage>());
}

void MyListsPreview::setPage(SharedListsPage page)
{
    // A null page (the Me screen loading again) keeps what is held; the view shows its loading
    // card. The same page handed in again changes nothing.
    if (page == m_page)
        return;
    m_page = std::move(page);
    // The new page replaces everything held, including lists fetched by more(). m_visible stays,
    // so the number of cards the viewer had asked for survives a reload.
    if (m_page) {
        m_items = m_page->items;
        m_total = m_page->total;
        m_hasMore = m_page->hasMore;
    }
    emit pageChanged();
    emit changed();
}

QVariantList MyListsPreview::cards() const
{
    return cardsOf(m_items, m_visible);
}

void MyListsPreview::showMore()
{
    runInBackground(showMoreNow(), lcList, "more own lists not shown");
}

QCoro::Task<void> MyListsPreview::showMoreNow()
{
    QPointer<MyListsPreview> self(this);
    // With 5 visible and 12 held the target is 10 and no request is needed; with 10 visible it is
    // 15, so a page is fetched first.
    const int target = m_visible + kStep;
    if (m_items.size() < target && m_hasMore)
        co_await more();
    if (!self)
        co_return;
    // The fetch may fail, end short or be skipped because one is running, so the target is cut to
    // what is held: 15 with 13 held gives 13.
    m_visible = std::clamp(target, 0, int(m_items.size()));
    emit changed();
}

QCoro::Task<void> MyListsPreview::more()
{
    // Set before the first wait and tested here, m_busy stops two requests from using the same
    // offset and appending the same lists twice.
    if (m_busy || !m_hasMore)
        co_return;
    QPointer<MyListsPreview> self(this);
    m_busy = true;
    emit changed();
    try {
        auto request = fetchMyLists(kPage, int(m_items.size()), client());
        MyListsPage page = co_await std::move(request);
        if (!self)
            co_return;
        m_items.append(page.items);
        m_total = page.total;
        m_hasMore = page.hasMore;
    } catch (...) {
        // Ignored: "Show more" can be tried again.
    }
    if (!self)
        co_return;
    m_busy = false;
    emit changed();
}

void MyListsPreview::open(int index)
{
    // The bound is the shown cards, not the held ones: with 12 held and 5 visible, index 5 is
    // refused.
    if (index < 0 || index >= std::min<qsizetype>(m_visible, m_items.size()) || !m_view)
        return;
    runInBackground(openOwnList(m_view, m_items[index]), lcList, "own list not opened");
}

void MyListsPreview::openAll()
{
    if (!m_view)
        return;
    // The lists screen is not pushed directly: its URL is handed to the column page, which also
    // receives the width limit.
    if (Navigator *navigator = Navigator::of(m_view))
        navigator->push(QUrl(QString::fromLatin1(kCappedColumn)),
                        {{QStringLiteral("maxWidth"), kListsPageMaxWidth},
                         {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kMyListsScreen))}});
}

MyListsPageController::MyListsPageController(QObject *parent) : QObject(parent) {}

ApiClient &MyListsPageController::client() const
{
    return m_client ? *m_client : api();
}

QVariantList MyListsPageController::cards() const
{
    return cardsOf(m_items, m_items.size());
}

QString MyListsPageController::emptyText() const
{
    return m_failed ? QStringLiteral("Couldn't load your lists.") : QStringLiteral("You haven't made a list yet");
}

void MyListsPageController::more()
{
    runInBackground(moreNow(), lcList, "own lists not loaded");
}

QCoro::Task<void> MyListsPageController::moreNow()
{
    if (m_busy || !m_hasMore)
        co_return;
    QPointer<MyListsPageController> self(this);
    m_busy = true;
    emit changed();
    try {
        // The offset is the number held, so a list prepended or dropped here also moves the start
        // of the next page.
        auto request = fetchMyLists(kPage, int(m_items.size()), client());
        MyListsPage page = co_await std::move(request);
        if (!self)
            co_return;
        m_items.append(page.items);
        m_total = page.total;
        m_hasMore = page.hasMore;
        // A page that arrives says the lists load again: an earlier failure no longer stands.
        m_failed = false;
    } catch (...) {
        if (!self)
            co_return;
        // m_hasMore is left as it was, so the next scroll or call to more() can try the same page
        // again.
        m_failed = true;
    }
    m_busy = false;
    emit changed();
}

void MyListsPageController::scrolled(double offset, double maxExtent, double viewport)
{
    if (m_busy || !m_hasMore)
        return;
    // With an extent of 2000 and a viewport of 800, loading starts once the offset passes 1200.
    if (offset > maxExtent - viewport)
        more();
}

void MyListsPageController::createList()
{
    runInBackground(createListNow(), lcList, "new list not shown");
}

QCoro::Task<void> MyListsPageController::createListNow()
{
    if (!m_view)
        co_return;
    QPointer<MyListsPageController> self(this);
    auto sheet = showNewListSheet(m_view);
    const std::optional<MyList> made = co_await std::move(sheet);
    // A sheet closed without making a list gives no value, and nothing changes.
    if (!self || !made)
        co_return;
    m_items.prepend(*made);
    // The total is raised by hand because no page is fetched here to bring a new one.
    ++m_total;
    emit changed();
}

void MyListsPageController::open(int index)
{
    runInBackground(openNow(index), lcList, "own list not opened");
}

QCoro::Task<void> MyListsPageController::openNow(int index)
{
    if (index < 0 || index >= m_items.size() || !m_view)
        co_return;
    QPointer<MyListsPageController> self(this);
    // The id is copied before the wait because the index may point at another list afterwards,
    // when a new one has been put first or another dropped.
    const qint64 id = m_items[index].id;
    auto page = openOwnList(m_view, m_items[index]);
    const bool deleted = co_await std::move(page);
    if (self && deleted)
        dropList(id);
}

void MyListsPageController::dropList(qint64 id)
{
    m_items.removeIf([id](const MyList &list) { return list.id == id; });
    // The total is lowered locally and kept from going below 0.
    if (m_total > 0)
        --m_total;
    emit changed();
}

#include "moc_my_lists_controllers.cpp"
