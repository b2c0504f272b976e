/*
 * Carries an own list between C++ and the sheet that makes or edits it, and saves it through the
 * service. showNewListSheet opens the popup, passing the list to edit as a map, and waits for the
 * map the popup closes with. Inside the sheet the controller gathers the fields, and submitNow
 * creates or updates the list, then emits saved with the service's answer in that same map form.
 * Both directions go through myListToVariant and myListFromVariant, so their keys have to stay in
 * step.
 */
#include "features/collection/list_sheet_controller.h"

#include "core/api/api_client.h"
#include "features/collection/list_item.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/sheet_popups.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

namespace {

constexpr char kNewListSheetUrl[] = "qrc:/Quintaro/Collection/NewListSheet.qml";

} // namespace

QVariantMap myListToVariant(const MyList &list)
{
    return {{QStringLiteral("id"), list.id},
            {QStringLiteral("name"), list.name},
            {QStringLiteral("itemCount"), list.itemCount},
            {QStringLiteral("visibility"), variantOfText(list.visibility)},
            {QStringLiteral("description"), variantOfText(list.description)},
            {QStringLiteral("updatedAt"), variantOfText(list.updatedAt)},
            {QStringLiteral("previewPosters"), list.previewPosters}};
}

// A missing key reads as an invalid variant, so an empty map gives a list with id 0 and empty
// texts instead of failing.
MyList myListFromVariant(const QVariantMap &map)
{
    MyList list;
    list.id = map.value(QStringLiteral("id")).toLongLong();
    list.name = map.value(QStringLiteral("name")).toString();
    list.itemCount = map.value(QStringLiteral("itemCount")).toLongLong();
    list.visibility = textOfVariant(map.value(QStringLiteral("visibility")));
    list.description = textOfVariant(map.value(QStringLiteral("description")));
    list.updatedAt = textOfVariant(map.value(QStringLiteral("updatedAt")));
    list.previewPosters = map.value(QStringLiteral("previewPosters")).toStringList();
    return list;
}

QCoro::Task<std::optional<MyList>> showNewListSheet(QQuickItem *context, std::optional<MyList> edit)
{
    QVariantMap properties;
    if (edit)
        properties.insert(QStringLiteral("edit"), myListToVariant(*edit));
    auto sheet = showSheetPopup(context, QString::fromLatin1(kNewListSheetUrl), std::move(properties));
    QVariant result = co_await std::move(sheet);
    // The view stores the list as a script value.
    if (result.metaType() == QMetaType::fromType<QJSValue>())
        result = result.value<QJSValue>().toVariant();
    // A sheet closed without a list leaves a result that is not a map, and that becomes none.
    if (result.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    co_return myListFromVariant(result.toMap());
}

ListSheetController::ListSheetController(QObject *parent) : QObject(parent) {}

ApiClient &ListSheetController::client() const
{
    return m_client ? *m_client : api();
}

// Fills the fields through their setters, so each one notifies only where its text differs. An
// empty map switches to creating and leaves the fields as they are.
void ListSheetController::setEdit(const QVariantMap &edit)
{
    if (edit == m_edit)
        return;
    m_edit = edit;
    const MyList list = myListFromVariant(edit);
    emit editChanged();
    if (edit.isEmpty())
        return;
    setName(list.name);
    setDescription(list.description.value_or(QString()));
    // A list without a visibility is shown as private.
    setVisibility(list.visibility.value_or(QStringLiteral("private")));
}

void ListSheetController::setName(const QString &name)
{
    if (name == m_name)
        return;
    // canSave has no field of its own, so it is compared before and after the change. Going from
    // "" to "A" emits canSaveChanged; "A" to "Ab", or "" to a single space, does not.
    const bool could = canSave();
    m_name = name;
    emit nameChanged();
    if (could != canSave())
        emit canSaveChanged();
}

void ListSheetController::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    emit descriptionChanged();
}

void ListSheetController::setVisibility(const QString &visibility)
{
    if (visibility == m_visibility)
        return;
    m_visibility = visibility;
    emit visibilityChanged();
}

void ListSheetController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    // With a blank name canSave is false either way, so only busyChanged goes out.
    const bool could = canSave();
    m_busy = busy;
    emit busyChanged();
    if (could != canSave())
        emit canSaveChanged();
}

void ListSheetController::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void ListSheetController::submit()
{
    runInBackground(submitNow(), lcList, "list not saved");
}

QCoro::Task<void> ListSheetController::submitNow()
{
    // canSave is false while busy, so a second Enter during a request sends nothing.
    if (!canSave())
        co_return;
    // The sheet can be destroyed while the request runs, so no member is touched after an await
    // until this pointer has been checked.
    const QPointer<ListSheetController> self(this);
    // Taken before the wait, so that the failure text matches the request that was sent even if
    // edit changes meanwhile.
    const bool wasEditing = editing();
    setBusy(true);
    setError({});
    try {
        MyList list;
        if (wasEditing) {
            auto update = updateList(myListFromVariant(m_edit).id, m_name, m_description, m_visibility, client());
            list = co_await std::move(update);
        } else {
            auto create = createList(m_name, m_description, m_visibility, client());
            list = co_await std::move(create);
        }
        if (!self)
            co_return;
        // Busy stays set until the sheet is gone.
        emit saved(myListToVariant(list));
    } catch (const ApiException &e) {
        if (!self)
            co_return;
        // Clearing busy makes canSave true again for a non-blank name, so the viewer can retry
        // with the texts still in place.
        setBusy(false);
        setError(e.status() == 401 ? QStringLiteral("Sign in to make a list.") : e.message());
    } catch (...) {
        if (!self)
            co_return;
        setBusy(false);
        // Failures other than ApiException get a fixed text that depends on what was attempted.
        setError(wasEditing ? QStringLiteral("Couldn't save those changes.") : QStringLiteral("Couldn't create that list."));
    }
}

#include "moc_list_sheet_controller.cpp"
