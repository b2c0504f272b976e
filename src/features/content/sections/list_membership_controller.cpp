/*
 * Drives the list sheet by running its requests as coroutines and writing their results into the
 * rows model, whose change signals are passed on as membershipChanged. The invokable methods start
 * the matching coroutine in the background, so QML never waits. Each coroutine holds a QPointer to
 * the controller and checks it after waiting, since the sheet may be gone by then. Failures of a
 * toggle or a creation show a snack bar, while a failed load changes the phase.
 */
#include "features/content/sections/list_membership_controller.h"

#include "core/api/api_client.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/content/sections/list_membership_api.h"

#include <exception>

ListMembershipController::ListMembershipController(QObject *parent) : QObject(parent)
{
    // anyMember is computed from the model, so each change of a row or of the whole model has to
    // announce it again.
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, &ListMembershipController::membershipChanged);
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &ListMembershipController::membershipChanged);
}

ApiClient &ListMembershipController::client() const
{
    return m_client ? *m_client : api();
}

void ListMembershipController::setContentId(qint64 id)
{
    if (id == m_contentId)
        return;
    m_contentId = id;
    emit contentIdChanged();
}

void ListMembershipController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

void ListMembershipController::setPhase(const QString &phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

// The view is held by a QPointer, so once it is destroyed or was never set the message is dropped.
void ListMembershipController::failed(const QString &title, const QString &detail)
{
    if (m_view)
        showAppSnackBar(m_view, {title, detail, AppSnackKind::Error, {}});
}

void ListMembershipController::load()
{
    runInBackground(loadNow(), lcContent, "lists not read");
}

void ListMembershipController::toggle(qint64 listId)
{
    runInBackground(toggleNow(listId), lcContent, "list membership not changed");
}

void ListMembershipController::create(const QString &name)
{
    runInBackground(createNow(name), lcContent, "list not created");
}

QCoro::Task<void> ListMembershipController::loadNow()
{
    const QPointer<ListMembershipController> self(this);
    // Each load takes a new number; a load that finds a higher one after waiting has been
    // overtaken and leaves rows and phase to the newer load.
    const int generation = ++m_loadGeneration;
    setPhase(QStringLiteral("loading"));
    ApiClient &api = client();
    // Both requests run together; each is awaited to its end so neither is left behind.
    auto listsTask = fetchMyLists(kListLimit, 0, api);
    auto idsTask = fetchListsContaining(m_contentId, api);
    // The first failure is kept rather than thrown, so the second request is still awaited.
    std::exception_ptr failure;
    MyListsPage page;
    QSet<qint64> memberOf;
    try {
        page = co_await std::move(listsTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        memberOf = co_await std::move(idsTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // self is tested first, since reading m_loadGeneration on a destroyed controller would be
    // invalid.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (failure) {
        setPhase(QStringLiteral("failed"));
        co_return;
    }
    m_rows.reset(page.items, memberOf);
    setPhase(page.items.isEmpty() ? QStringLiteral("empty") : QStringLiteral("ready"));
}

QCoro::Task<void> ListMembershipController::toggleNow(qint64 listId)
{
    const MyList *found = m_rows.list(listId);
    // The busy mark is what limits a list to one request at a time: a second tap returns here
    // until the first has finished.
    if (!found || m_rows.busy(listId))
        co_return;
    const QPointer<ListMembershipController> self(this);
    // Copied before waiting, because found points into the model and a reload meanwhile would
    // leave it dangling.
    const QString name = found->name;
    const bool wasMember = m_rows.member(listId);
    m_rows.setBusy(listId, true);
    bool ok = true;
    try {
        if (wasMember)
            co_await removeListItem(listId, m_contentId, client());
        else
            co_await addListItem(listId, m_contentId, client());
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    m_rows.setBusy(listId, false);
    if (!ok) {
        failed(wasMember ? QStringLiteral("Couldn't remove that") : QStringLiteral("Couldn't add that"), name);
        co_return;
    }
    m_rows.setMember(listId, !wasMember);
    // The fallback makes an unknown count come out right: a removal starts from 1 and ends at 0,
    // an addition starts from 0 and ends at 1.
    const qint64 count = m_rows.count(listId, wasMember ? 1 : 0);
    m_rows.setCount(listId, wasMember ? count - 1 : count + 1);
}

// The name is taken by value so that the coroutine owns it while waiting; a reference could
// outlive the caller's string.
QCoro::Task<void> ListMembershipController::createNow(QString typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || m_creating)
        co_return;
    const QPointer<ListMembershipController> self(this);
    // Stays true across both requests, so canCreate refuses a second list until this one is
    // settled.
    m_creating = true;
    emit creatingChanged();
    std::optional<MyList> made;
    bool added = false;
    try {
        made = co_await createList(name, std::nullopt, QStringLiteral("private"), client());
        // The second request reads m_contentId, so the controller must still exist here.
        if (!self)
            co_return;
        co_await addListItem(made->id, m_contentId, client());
        added = true;
    } catch (...) {
    }
    // Reached after success and failure alike; made and added tell how far the work got.
    if (!self)
        co_return;
    m_creating = false;
    emit creatingChanged();
    if (!added) {
        failed(QStringLiteral("Couldn't create that list"), typed);
        // The list exists on the service though the title is not on it: show it now rather than
        // at the next opening.
        if (made)
            runInBackground(loadNow(), lcContent, "lists not read");
        co_return;
    }
    // The row has to exist before its membership is set, because the model only signals a change
    // for a list it has a row for, and anyMember is announced from that signal.
    m_rows.append(*made);
    m_rows.setMember(made->id, true);
    m_rows.setCount(made->id, 1);
    setPhase(QStringLiteral("ready"));
    emit created();
}

#include "moc_list_membership_controller.cpp"
