/*
 * Runs a circle's settings sheet: a popup is built around a controller, opened, and awaited until
 * it closes with a result. Both objects can be prepared ahead and are taken over when the detail
 * still matches. The controller works on its own copy of the members, sends each change to the
 * server first and alters the list only once that succeeds. Its coroutines watch it through a
 * guarded pointer, because it is deleted after the sheet closes while requests may still be
 * running.
 */
#include "features/circle/room/circle_settings_sheet.h"

#include "core/api/api_client.h"
#include "core/platform/system_share.h"
#include "core/telemetry/debouncer.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/sheet_popups.h"
#include "features/circle/data/circle_api.h"

#include <QJSEngine>
#include <QSet>

#include <utility>

namespace {
constexpr char kSheetUrl[] = "qrc:/Quintaro/Circle/CircleSettingsSheet.qml";

QVariantMap userFields(const SocialUser &user)
{
    return {{QStringLiteral("id"), user.id},
            {QStringLiteral("label"), user.label()},
            {QStringLiteral("initial"), user.initial()},
            {QStringLiteral("image"), user.image.value_or(QString())}};
}
// The members, each row's fields made when a view asks for them. A delegate reads the one role
// as `fields`; any change of the members resets it, as a new list would.
class MemberRows : public QAbstractListModel
{
public:
    explicit MemberRows(const CircleSettingsController &sheet) : m_sheet(sheet) {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_sheet.memberRecords().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::UserRole || !index.isValid() || index.row() >= m_sheet.memberRecords().size())
            return {};
        // The fields are built anew at each read and nothing is stored here, so the rows can't
        // drift from the controller's members.
        return m_sheet.memberFields(m_sheet.memberRecords().at(index.row()));
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "fields"}}; }
    void reset()
    {
        // No data moves between the two calls: the reset makes views ask again for the row count
        // and fields.
        beginResetModel();
        endResetModel();
    }

private:
    const CircleSettingsController &m_sheet;
};

} // namespace

// Builds the sheet without opening it. The result is null when there is no context or the popup
// can't be made.
std::unique_ptr<PreparedCircleSettings> PreparedCircleSettings::make(QQuickItem *context, const CircleDetail &detail)
{
    if (!context)
        return nullptr;
    std::unique_ptr<PreparedCircleSettings> prepared(new PreparedCircleSettings);
    prepared->m_detail = detail;
    auto *controller = new CircleSettingsController(detail);
    // The controller has no parent, so its ownership is stated: this code deletes it, not the QML
    // engine.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    prepared->m_controller = controller;
    QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(controller)}};
    prepared->m_popup = makeSheetPopup(context, QString::fromLatin1(kSheetUrl), std::move(properties));
    // Leaving here destroys the holder, whose destructor deletes the controller made above.
    if (!prepared->m_popup)
        return nullptr;
    return prepared;
}

PreparedCircleSettings::~PreparedCircleSettings()
{
    // The sheet first: its bindings read the controller.
    if (m_popup)
        m_popup->deleteLater();
    if (m_controller)
        m_controller->deleteLater();
}

bool PreparedCircleSettings::shows(const CircleDetail &detail) const
{
    // The controller copied its detail when it was made, so a detail that compares unequal needs a
    // new sheet.
    return m_popup && m_controller && m_detail == detail;
}

QCoro::Task<bool> showCircleSettingsSheet(QQuickItem *context, CircleDetail detail, std::function<void()> risen,
                                          std::unique_ptr<PreparedCircleSettings> prepared)
{
    if (!context)
        co_return false;
    QPointer<CircleSettingsController> held;
    QObject *popup = nullptr;
    if (prepared && prepared->shows(detail)) {
        // Taken over: the prepared holder no longer deletes them.
        held = std::exchange(prepared->m_controller, nullptr);
        popup = std::exchange(prepared->m_popup, nullptr);
    }
    // An unused preparation is dropped now, not kept until the sheet closes. After a take-over
    // both pointers are null, so the destructor deletes neither object.
    prepared.reset();
    if (!popup) {
        auto *controller = new CircleSettingsController(std::move(detail));
        QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
        held = controller;
        QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(controller)}};
        popup = makeSheetPopup(context, QString::fromLatin1(kSheetUrl), std::move(properties));
    }
    // The controller is also the connection's context, so the callback goes when the controller
    // does.
    if (risen)
        QObject::connect(held, &CircleSettingsController::risen, held, std::move(risen));
    // Stays invalid when no popup could be made; the controller is then still deleted below and
    // the answer is false.
    QVariant result;
    if (popup) {
        // The sheet belongs to its room: a room that closes under it (a narrowed window closes
        // the pages beside the sidebar) takes the sheet down too.
        QObject::connect(context, &QObject::destroyed, popup, [popup] { QMetaObject::invokeMethod(popup, "close"); });
        auto sheet = openSheetPopup(context, popup);
        result = co_await std::move(sheet);
    }
    // The sheet is gone: late answers find no controller.
    if (held)
        held->deleteLater();
    // Only a real bool true counts; a sheet that closes with no result, or one of another type,
    // gives false.
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

// The members are copied from m_detail, as the parameter has been moved from by then. Later adds
// and removes change m_members alone, so m_detail keeps the list the sheet opened with.
CircleSettingsController::CircleSettingsController(CircleDetail detail, QObject *parent)
    : QObject(parent), m_services(RoomServices::current()), m_detail(std::move(detail)), m_members(m_detail.members),
      m_memberRows(std::make_unique<MemberRows>(*this)),
      m_debouncer(std::make_unique<Debouncer>(*m_services.scheduler, kSearchDelayMs, this))
{
    // Code that changes m_members has only to emit membersChanged afterwards; the row model
    // follows through this connection.
    connect(this, &CircleSettingsController::membersChanged, this,
            [this] { static_cast<MemberRows *>(m_memberRows.get())->reset(); });
}

CircleSettingsController::~CircleSettingsController() = default;

void CircleSettingsController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

QString CircleSettingsController::faceLetter() const
{
    // "book club" gives "B", and an empty name gives "?".
    return m_detail.name.isEmpty() ? QStringLiteral("?") : m_detail.name.left(1).toUpper();
}

QVariantList CircleSettingsController::members() const
{
    // Makes the fields of the whole list at each call, where memberRows makes them row by row on
    // request.
    QVariantList out;
    out.reserve(m_members.size());
    for (const CircleMember &member : m_members)
        out << memberFields(member);
    return out;
}

QVariantMap CircleSettingsController::memberFields(const CircleMember &member) const
{
    QVariantMap fields = userFields(member.user);
    fields.insert(QStringLiteral("owner"), member.isOwner());
    // Needs both the detail's owner flag and a row that isn't an owner's, so an owner's row is
    // never removable.
    fields.insert(QStringLiteral("removable"), m_detail.isOwner && !member.isOwner());
    return fields;
}

QAbstractItemModel *CircleSettingsController::memberRows() const
{
    return m_memberRows.get();
}

QVariantList CircleSettingsController::results() const
{
    // No search and a search without matches both come out empty here. Only m_results tells them
    // apart: unset for the first, an empty list for the second.
    QVariantList out;
    if (m_results)
        for (const SocialUser &user : *m_results)
            out << userFields(user);
    return out;
}

void CircleSettingsController::setBusy(const QString &id, bool busy)
{
    // The tasks look in m_busy before they enter an id, so it is there once. It must come out
    // after success and failure alike, or later adds and removes of that user would return at
    // once.
    if (busy)
        m_busy << id;
    else
        m_busy.removeAll(id);
    emit changed();
}

void CircleSettingsController::snack(const QString &title, const QString &detail)
{
    // Without a view there is nowhere to show the message, and it is dropped.
    if (m_view)
        showAppSnackBar(m_view, AppSnackMessage{title, detail, AppSnackKind::Error, {}});
}

void CircleSettingsController::close(const QString &typedName)
{
    runInBackground(closeTask(typedName), lcCircle, "circle settings not closed");
}

QCoro::Task<void> CircleSettingsController::closeTask(QString typedName)
{
    // The flag is not cleared afterwards, so a second close during the rename sends no second
    // request and emits no second finished.
    if (m_closing)
        co_return;
    m_closing = true;
    QPointer<CircleSettingsController> self(this);
    const QString name = typedName.trimmed();
    // A blank or unchanged name sends nothing: " Book club " trims to "Book club", and if that is
    // the present name the sheet finishes at once.
    if (!name.isEmpty() && name != m_detail.name) {
        try {
            auto rename = CircleApi::rename(m_detail.id, name, *m_services.client);
            co_await std::move(rename);
        } catch (...) {
            // A failed rename doesn't hold the sheet open: the message is shown and finished still
            // follows.
            if (self)
                snack(QStringLiteral("That name didn't save"), QStringLiteral("The circle keeps its old name."));
        }
    }
    if (self)
        emit finished(false);
}

void CircleSettingsController::copyInvite()
{
    const std::optional<QString> link = m_detail.inviteUrl();
    if (!link)
        return;
    SystemShare::copyText(*link);
    // Each call copies the link, but changed is emitted only for the first, as m_copied stays set.
    if (!m_copied) {
        m_copied = true;
        emit changed();
    }
}

void CircleSettingsController::search(const QString &text)
{
    // Drops the search still waiting for its delay, so older text can't be sent after newer text
    // or an emptied field.
    m_debouncer->cancel();
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        // Makes the answer of a search already running stale; it would otherwise fill the list
        // again under an empty field.
        ++m_searchSerial;
        if (m_results) {
            m_results.reset();
            emit resultsChanged();
        }
        return;
    }
    m_debouncer->trigger([this, query] {
        // The serial is taken when the delay ends, not at the keystroke, so an answer to the
        // previous text can still be shown until then.
        runInBackground(runSearch(query, ++m_searchSerial), lcCircle, "people search not run");
    });
}

QCoro::Task<void> CircleSettingsController::runSearch(QString text, quint64 serial)
{
    QPointer<CircleSettingsController> self(this);
    QList<SocialUser> found;
    bool ok = true;
    try {
        auto request = CircleApi::searchUsers(text, *m_services.client);
        found = co_await std::move(request);
    } catch (...) {
        ok = false;
    }
    // Only the latest search may set the results. If search 4 answers after search 5 has started,
    // 4 no longer equals m_searchSerial and its answer is dropped.
    if (!self || serial != m_searchSerial)
        co_return;
    QList<SocialUser> kept;
    if (ok) {
        // Read after the answer has come, so somebody added during the request is left out too.
        QSet<QString> members;
        for (const CircleMember &member : std::as_const(m_members))
            members.insert(member.user.id);
        for (const SocialUser &user : std::as_const(found))
            if (!members.contains(user.id))
                kept << user;
    }
    // A failed search leaves an empty list, just as one without matches does.
    m_results = std::move(kept);
    emit resultsChanged();
}

void CircleSettingsController::add(const QString &userId)
{
    runInBackground(addTask(userId), lcCircle, "member not added");
}

QCoro::Task<void> CircleSettingsController::addTask(QString userId)
{
    // Add and remove share this list, so a user has one request at a time while different users'
    // requests may overlap.
    if (m_busy.contains(userId))
        co_return;
    // Copied before the request, as a new search may replace m_results meanwhile. An id that isn't
    // among the results keeps a record with only its id set.
    SocialUser user;
    user.id = userId;
    if (m_results)
        for (const SocialUser &candidate : std::as_const(*m_results))
            if (candidate.id == userId)
                user = candidate;
    QPointer<CircleSettingsController> self(this);
    setBusy(userId, true);
    bool ok = true;
    try {
        auto request = CircleApi::addMember(m_detail.id, userId, *m_services.client);
        co_await std::move(request);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    setBusy(userId, false);
    if (!ok) {
        snack(QStringLiteral("Couldn't add ") + user.label(), QStringLiteral("You can only add people who follow you back."));
        co_return;
    }
    // The new member goes at the end of the local list, with no fresh fetch of the circle.
    m_members << CircleMember{user, QStringLiteral("member")};
    emit membersChanged();
    if (m_results) {
        // runSearch leaves members out only when an answer comes, so the person just added is
        // taken from the shown results here.
        m_results->removeIf([&userId](const SocialUser &u) { return u.id == userId; });
        emit resultsChanged();
    }
}

void CircleSettingsController::remove(const QString &userId)
{
    runInBackground(removeTask(userId), lcCircle, "member not removed");
}

QCoro::Task<void> CircleSettingsController::removeTask(QString userId)
{
    if (m_busy.contains(userId))
        co_return;
    // The label is looked up before the request for use in the failure message; "Someone" stands
    // in when the id isn't in the list.
    QString label = QStringLiteral("Someone");
    for (const CircleMember &member : std::as_const(m_members))
        if (member.user.id == userId)
            label = member.user.label();
    QPointer<CircleSettingsController> self(this);
    setBusy(userId, true);
    bool ok = true;
    try {
        auto request = CircleApi::removeMember(m_detail.id, userId, *m_services.client);
        co_await std::move(request);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    setBusy(userId, false);
    if (!ok) {
        snack(QStringLiteral("Couldn't remove ") + label, QStringLiteral("Check your connection and try again."));
        co_return;
    }
    // The row stays in place until the server has agreed, so a failure has nothing to put back.
    m_members.removeIf([&userId](const CircleMember &m) { return m.user.id == userId; });
    emit membersChanged();
}

void CircleSettingsController::leave()
{
    runInBackground(leaveTask(), lcCircle, "circle not left");
}

QCoro::Task<void> CircleSettingsController::leaveTask()
{
    QPointer<CircleSettingsController> self(this);
    bool ok = true;
    try {
        auto request = CircleApi::leave(m_detail.id, *m_services.client);
        co_await std::move(request);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    // After a failure finished isn't emitted, so the sheet stays open and leaving can be tried
    // again.
    if (!ok) {
        snack(QStringLiteral("Couldn't leave that circle"), QStringLiteral("Check your connection and try again."));
        co_return;
    }
    // True tells of a circle left, where closeTask sends false.
    emit finished(true);
}

#include "moc_circle_settings_sheet.cpp"
