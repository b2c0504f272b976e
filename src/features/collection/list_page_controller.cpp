/*
 * Runs a list's page: it opens the page, loads the list and carries out saving, deleting, editing,
 * adding and removing. The opener's arguments fill the header first, and load() then replaces them
 * with the service's answer. Public actions start a matching "Now" coroutine in the background.
 * Because the page can be destroyed while one of these waits, each keeps a QPointer to the
 * controller and checks it before touching members again. Saved state, visibility, header fields
 * and the loaded detail are shared by these steps, which announce their changes by signals.
 */
#include "features/collection/list_page_controller.h"

#include "core/api/api_client.h"
#include "core/catalogue/lists_api.h"
#include "core/catalogue/own_lists_api.h"
#include "core/catalogue/saved_api.h"
#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_dialog.h"
#include "core/widgets/app_snack_bar.h"
#include "features/collection/add_titles_controller.h"
#include "features/collection/list_sheet_controller.h"

#include <QQuickItem>
#include <QUrl>

namespace {

constexpr char kListScreenUrl[] = "qrc:/Quintaro/Collection/ListScreen.qml";
constexpr char kListTryAgain[] = "Check your connection and try again.";

QString listPlural(int count, const char *noun)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(noun)
           + (count == 1 ? QString() : QStringLiteral("s"));
}

// Lets handles be compared without regard to case or surrounding blanks.
QString foldedHandle(const QString &handle)
{
    return handle.trimmed().toLower();
}

} // namespace

QCoro::Task<std::optional<bool>> openList(QQuickItem *context, ListPageArgs args)
{
    // Held weakly, as the navigator may go away while the page is being pushed; it is checked
    // again before the result is asked for.
    QPointer<Navigator> navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    const auto optionalText = [](const std::optional<QString> &text) { return text ? QVariant(*text) : QVariant(); };
    const int route = navigator->push(QUrl(QString::fromLatin1(kListScreenUrl)),
                                      {{QStringLiteral("listId"), args.id},
                                       {QStringLiteral("owned"), args.owned},
                                       {QStringLiteral("name"), args.name},
                                       {QStringLiteral("description"), optionalText(args.description)},
                                       {QStringLiteral("itemCount"), args.itemCount},
                                       {QStringLiteral("ownerName"), optionalText(args.ownerName)},
                                       {QStringLiteral("ownerImage"), optionalText(args.ownerImage)},
                                       {QStringLiteral("owner"), optionalText(args.owner)}});
    if (route < 0 || !navigator)
        co_return std::nullopt;
    auto closing = navigator->result(route);
    const QVariant result = co_await std::move(closing);
    // Only a bool result is handed to the caller; a page closed with anything else, or with
    // nothing, gives none.
    if (result.typeId() == QMetaType::Bool)
        co_return result.toBool();
    co_return std::nullopt;
}

QString listByline(const std::optional<QString> &ownerName, qint64 itemCount)
{
    QStringList parts;
    const QString name = ownerName ? ownerName->trimmed() : QString();
    // A missing or blank name leaves just the count, without a separator.
    if (!name.isEmpty())
        parts << QStringLiteral("by ") + name;
    parts << QString::number(itemCount) + (itemCount == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    return parts.join(QStringLiteral("  \u00b7  "));
}

// Names only the sides that changed: 2 and 0 give "Added 2 titles", 0 and 1 "Removed 1 title", 2
// and 1 "Added 2 titles, removed 1".
QString listEditsLabel(int added, int removed)
{
    if (added <= 0 && removed <= 0)
        return {};
    if (removed <= 0)
        return QStringLiteral("Added ") + listPlural(added, "title");
    if (added <= 0)
        return QStringLiteral("Removed ") + listPlural(removed, "title");
    return QStringLiteral("Added ") + listPlural(added, "title") + QStringLiteral(", removed ") + QString::number(removed);
}

ListTitleRemover::ListTitleRemover(ListPageController *page) : CollectionRemover(page), m_page(page) {}

// Hands the work to the page, which holds the list id, the client and the loaded titles that have
// to change with it.
QCoro::Task<bool> ListTitleRemover::removeTitle(qint64 contentId)
{
    return m_page->removeTitleNow(contentId);
}

ListPageController::ListPageController(QObject *parent) : CollectionSource(parent), m_remover(new ListTitleRemover(this))
{
    // Null stands for the shared service, so the page follows sign-in changes even if no service
    // is ever set.
    setAuth(nullptr);
}

void ListPageController::setAuth(AuthService *auth)
{
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    // canAdd() depends on who is signed in, so a session change is passed on as a change of the
    // owner state.
    connect(&this->auth(), &AuthService::changed, this, &ListPageController::ownerChanged);
}

ApiClient &ListPageController::client() const
{
    return m_client ? *m_client : api();
}

AuthService &ListPageController::auth() const
{
    return m_auth ? *m_auth : AuthService::instance();
}

void ListPageController::configure(const ListPageArgs &args)
{
    // All fields are set before the first signal, so a listener that reads several of them does
    // not meet a mix of old and new.
    m_id = args.id;
    m_owned = args.owned;
    m_ownerName = args.ownerName;
    m_ownerImage = args.ownerImage;
    m_owner = args.owner;
    m_name = args.name;
    m_description = args.description;
    m_itemCount = args.itemCount;
    emit configured();
    emit headerChanged();
    emit ownerChanged();
}

void ListPageController::setListId(qint64 id)
{
    m_id = id;
    emit configured();
}

void ListPageController::setOwnerName(const QString &name)
{
    // A null string means no name, while an empty one is kept as an empty text; the image and
    // owner setters below follow the same rule.
    m_ownerName = name.isNull() ? std::nullopt : std::optional<QString>(name);
    emit configured();
    emit headerChanged();
}

void ListPageController::setOwnerImage(const QString &image)
{
    m_ownerImage = image.isNull() ? std::nullopt : std::optional<QString>(image);
    emit configured();
}

void ListPageController::setOwner(const QString &owner)
{
    m_owner = owner.isNull() ? std::nullopt : std::optional<QString>(owner);
    emit configured();
    emit ownerChanged();
}

void ListPageController::setName(const QString &name)
{
    m_name = name;
    emit headerChanged();
}

void ListPageController::setDescription(const QVariant &description)
{
    m_description = description.isValid() && !description.isNull() ? std::optional<QString>(description.toString())
                                                                   : std::nullopt;
    emit headerChanged();
}

void ListPageController::setItemCount(qint64 count)
{
    m_itemCount = count;
    emit headerChanged();
}

bool ListPageController::isPublic() const
{
    // The separately kept visibility, which an edit updates, goes before the loaded one. With
    // neither known the comparison holds, so the list counts as public until something says
    // "private".
    const std::optional<QString> shown = m_visibility ? m_visibility : (m_detail ? m_detail->visibility : std::nullopt);
    return shown != QStringLiteral("private");
}

bool ListPageController::canAdd() const
{
    // Must come first, as the user is dereferenced below.
    if (!auth().isSignedIn())
        return false;
    if (m_owned)
        return true;
    const QString mine = foldedHandle(auth().user()->username.value_or(QString()));
    // The empty check keeps a viewer without a username from matching a list without an owner.
    return !mine.isEmpty() && mine == foldedHandle(m_owner.value_or(QString()));
}

// Empty until load() has kept a detail.
QSet<qint64> ListPageController::heldIds() const
{
    QSet<qint64> ids;
    if (m_detail)
        for (const ApiContent &item : m_detail->content)
            ids.insert(item.contentId);
    return ids;
}

void ListPageController::message(const QString &title, const QString &detail, int kind)
{
    // Without a view the message is dropped.
    if (m_view)
        showAppSnackBar(m_view, {title, detail, AppSnackKind::Value(kind), {}});
}

void ListPageController::loadSaved()
{
    runInBackground(loadSavedNow(), lcList, "saved lists not read");
}

QCoro::Task<void> ListPageController::loadSavedNow()
{
    // A signed-out viewer has no saved lists to read, so the flag is left as it was.
    if (!auth().isSignedIn())
        co_return;
    const QPointer<ListPageController> self(this);
    auto ids = SavedApi::lists(client());
    const QSet<qint64> saved = co_await std::move(ids);
    if (!self)
        co_return;
    m_saved = saved.contains(m_id);
    emit savedChanged();
}

QCoro::Task<ApiPage> ListPageController::load()
{
    const QPointer<ListPageController> self(this);
    // Copied before the wait because the log line below needs it even when the page is gone by
    // then.
    const qint64 id = m_id;
    // After the owner's own changes the cached detail is stale: read the service itself.
    auto fetch = fetchListDetail(id, client(), m_reloadCounter > 0);
    // A failure is not caught here; it reaches whoever awaits load(), and the members keep their
    // earlier values.
    const ApiListDetail detail = co_await std::move(fetch);
    qCInfo(lcList).noquote() << QStringLiteral("%1: %2 of %3 items parsed").arg(id).arg(detail.content.size()).arg(detail.itemCount);
    if (self) {
        m_detail = detail;
        // An empty name or an absent description in the answer keeps what the header already
        // shows, while the count and visibility are always taken over.
        if (!detail.name.isEmpty())
            m_name = detail.name;
        if (detail.description)
            m_description = detail.description;
        m_itemCount = detail.itemCount;
        m_visibility = detail.visibility;
        emit headerChanged();
    }
    // Built from the local detail alone, so the awaiter gets its page even if the controller is
    // gone.
    ApiPage page;
    page.items = detail.content;
    // Falls back to the titles actually parsed when the service's count is below 1: a count of 0
    // with 3 titles gives 3.
    page.total = detail.itemCount >= 1 ? detail.itemCount : detail.content.size();
    page.capped = false;
    co_return page;
}

void ListPageController::toggleSaved()
{
    runInBackground(toggleSavedNow(), lcList, "list not saved");
}

QCoro::Task<void> ListPageController::toggleSavedNow()
{
    // One write at a time: the flag is set before the first wait, so a second tap during the
    // request does nothing.
    if (m_busy)
        co_return;
    if (!auth().isSignedIn()) {
        message(QStringLiteral("Sign in first"), QStringLiteral("Saved lists live with your account."), AppSnackKind::Info);
        co_return;
    }
    const bool next = !saved();
    // Shown at once, before the service answers; a failed write puts the old state back below.
    m_saved = next;
    m_busy = true;
    emit savedChanged();
    const QPointer<ListPageController> self(this);
    bool ok = true;
    try {
        auto write = next ? SavedApi::saveList(m_id, client()) : SavedApi::unsaveList(m_id, client());
        co_await std::move(write);
    } catch (...) {
        // The failure is only noted here, so that the check on the page comes before any member is
        // used.
        ok = false;
    }
    if (!self)
        co_return;
    if (ok) {
        message(next ? QStringLiteral("List saved") : QStringLiteral("List removed"), m_name, AppSnackKind::Success);
    } else {
        m_saved = !next;
        message(QStringLiteral("That didn't save"), QString::fromLatin1(kListTryAgain), AppSnackKind::Error);
    }
    // Cleared on both outcomes, or the button's later taps would be ignored.
    m_busy = false;
    emit savedChanged();
}

void ListPageController::deleteList()
{
    runInBackground(deleteListNow(), lcList, "list not deleted");
}

QCoro::Task<void> ListPageController::deleteListNow()
{
    const QPointer<ListPageController> self(this);
    AppDialogText text{QStringLiteral("Delete this list?"),
                       QLatin1Char('"') + m_name + QStringLiteral("\" will be gone for good. The titles in it are not affected."),
                       QStringLiteral("Cancel"), QStringLiteral("Delete")};
    // Nothing is sent before the viewer agrees; the page is checked along with the answer because
    // it may close while the dialog is open.
    auto asking = askAppDialog(m_view, std::move(text));
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    bool ok = true;
    try {
        // The leading :: is needed: the member of the same name would hide the free function that
        // sends the request.
        auto removing = ::deleteList(m_id, client());
        co_await std::move(removing);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (ok)
        emit deleted();
    else
        message(QStringLiteral("Couldn't delete that list"), QString::fromLatin1(kListTryAgain), AppSnackKind::Error);
}

void ListPageController::editList()
{
    runInBackground(editListNow(), lcList, "list not edited");
}

QCoro::Task<void> ListPageController::editListNow()
{
    // The sheet starts from what the page holds now, with visibility chosen as in isPublic().
    MyList list;
    list.id = m_id;
    list.name = m_name;
    list.itemCount = m_itemCount;
    list.visibility = m_visibility ? m_visibility : (m_detail ? m_detail->visibility : std::nullopt);
    list.description = m_description;
    const QPointer<ListPageController> self(this);
    auto sheet = showNewListSheet(m_view, list);
    const std::optional<MyList> saved = co_await std::move(sheet);
    // No list back means the sheet ended without a saved edit, so the header stays.
    if (!saved || !self)
        co_return;
    // The saved values go straight into the header without another load; the item count is not
    // touched by an edit.
    m_name = saved->name;
    m_description = saved->description;
    m_visibility = saved->visibility;
    emit headerChanged();
}

void ListPageController::addTitles()
{
    runInBackground(addTitlesNow(), lcList, "titles not added");
}

QCoro::Task<void> ListPageController::addTitlesNow()
{
    const QPointer<ListPageController> self(this);
    // The ids held now let the sheet know which titles are already in the list.
    auto sheet = showAddToListSheet(m_view, heldIds(), m_id, m_name);
    const auto [added, removed] = co_await std::move(sheet);
    // With nothing added or removed there is no reason to reload or to show a message.
    if (!self || (added <= 0 && removed <= 0))
        co_return;
    // A counter above 0 makes load() ask the service itself, so the changed titles are not hidden
    // by the cached detail.
    ++m_reloadCounter;
    emit reloadCounterChanged();
    message(listEditsLabel(added, removed), m_name, AppSnackKind::Success);
}

QCoro::Task<bool> ListPageController::removeTitleNow(qint64 contentId)
{
    const QPointer<ListPageController> self(this);
    bool ok = true;
    try {
        auto removing = removeListItem(m_id, contentId, client());
        co_await std::move(removing);
    } catch (...) {
        ok = false;
    }
    // The remover still learns the outcome when the page is gone, but no member is touched.
    if (!self)
        co_return ok;
    if (ok) {
        // The add-titles sheet marks what the list holds.
        if (m_detail)
            m_detail->content.removeIf([contentId](const ApiContent &item) { return item.contentId == contentId; });
        // The guard keeps the count from falling below 0; the header signal is sent only when the
        // number moved.
        if (m_itemCount > 0) {
            --m_itemCount;
            emit headerChanged();
        }
        co_return true;
    }
    // On failure the held titles and the count stay unchanged, and false tells the remover that
    // the title is still in the list.
    message(QStringLiteral("Couldn't remove that"), QString::fromLatin1(kListTryAgain), AppSnackKind::Error);
    co_return false;
}

#include "moc_list_page_controller.cpp"
