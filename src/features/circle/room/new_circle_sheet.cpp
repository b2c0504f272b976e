/*
 * Shows the new-circle sheet, sends the create request and hands the new circle's id to an
 * awaiting coroutine or a QML callback. The controller holds the state while the popup is up:
 * createTask() stores the id before it emits done(), and showNewCircleSheet() reads it once the
 * popup's task completes.
 */
#include "features/circle/room/new_circle_sheet.h"

#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/sheet_popups.h"
#include "features/circle/data/circle_api.h"

#include <QJSEngine>
#include <QPointer>
#include <QQuickItem>

namespace {
constexpr char kNewCircleSheet[] = "qrc:/Quintaro/Circle/NewCircleSheet.qml";

QCoro::Task<void> newCircleThen(QPointer<QQuickItem> context, QJSValue done)
{
    auto sheet = showNewCircleSheet(context);
    const std::optional<qint64> id = co_await std::move(sheet);
    // done is optional: its default, undefined, is not callable and is skipped.
    if (done.isCallable())
        done.call({id ? QJSValue(double(*id)) : QJSValue(QJSValue::NullValue)});
}
} // namespace

QCoro::Task<std::optional<qint64>> showNewCircleSheet(QQuickItem *context)
{
    if (!context)
        co_return std::nullopt;
    auto *controller = new NewCircleController();
    // The controller has no parent, so QML's garbage collector could otherwise claim it; C++ keeps
    // it until the deleteLater() below.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    QPointer<NewCircleController> held(controller);
    QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(controller)}};
    auto sheet = showSheetPopup(context, QString::fromLatin1(kNewCircleSheet), std::move(properties));
    co_await std::move(sheet);
    std::optional<qint64> id;
    if (held) {
        // Closing first makes a create request still under way drop its answer.
        held->close();
        id = held->createdId();
        held->deleteLater();
    }
    co_return id;
}

NewCircleController::NewCircleController(QObject *parent) : QObject(parent), m_services(RoomServices::current()) {}

void NewCircleController::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void NewCircleController::create()
{
    runInBackground(createTask(), lcCircle, "circle not created");
}

QCoro::Task<void> NewCircleController::createTask()
{
    if (!canSave() || m_closed)
        co_return;
    QPointer<NewCircleController> self(this);
    m_busy = true;
    m_error.clear();
    emit changed();
    std::optional<qint64> id;
    try {
        auto creating = CircleApi::create(m_name, *m_services.client);
        id = co_await std::move(creating);
    } catch (...) {
        // self is tested first, since m_closed can't be read once the controller is gone.
        if (self && !m_closed) {
            m_busy = false;
            m_error = QStringLiteral("Couldn't make that circle.");
            emit changed();
        }
        co_return;
    }
    if (!self || m_closed)
        co_return;
    // m_busy stays true after a success, so canSave() refuses a second create while the sheet
    // closes.
    m_created = id;
    emit done();
}

CircleSheets *CircleSheets::create(QQmlEngine *, QJSEngine *)
{
    // One object serves every call and is not deleted here; C++ ownership keeps the engine from
    // deleting it.
    static auto *sheets = new CircleSheets();
    QJSEngine::setObjectOwnership(sheets, QJSEngine::CppOwnership);
    return sheets;
}

void CircleSheets::showNewCircleSheet(QQuickItem *context, const QJSValue &done)
{
    runInBackground(newCircleThen(context, done), lcCircle, "new circle sheet not shown");
}

#include "moc_new_circle_sheet.cpp"
