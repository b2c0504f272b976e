/*
 * Fetches the viewer's circles and turns each into a map of plain fields for QML. load() starts a
 * request in the background; the coroutine builds the rows and hands them to a callback, which
 * stores them. Loading, failure and rows share the one changed() signal.
 */
#include "features/circle/room/circles_list.h"

#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/room/room_services.h"

#include <QPointer>

namespace {

QCoro::Task<void> fill(QPointer<CirclesList> list, std::function<void(QVariantList, bool)> done)
{
    QVariantList rows;
    bool ok = true;
    try {
        auto request = CircleApi::circles(*RoomServices::current().client);
        const QList<CircleListItem> items = co_await std::move(request);
        for (const CircleListItem &item : items)
            rows << QVariantMap{{QStringLiteral("id"), item.id},
                                {QStringLiteral("name"), item.name},
                                {QStringLiteral("memberCount"), item.memberCount},
                                {QStringLiteral("letter"), item.initial()},
                                {QStringLiteral("image"), item.image.value_or(QString())},
                                {QStringLiteral("subtitle"), item.subtitle()},
                                {QStringLiteral("unread"), item.unread}};
    } catch (...) {
        // A throw from the request or from building the rows becomes a failed load; rows gathered
        // so far are then ignored.
        ok = false;
    }
    // The callback holds a bare this, so it may run only while the list still exists.
    if (list)
        done(std::move(rows), ok);
}

} // namespace

CirclesList::CirclesList(QObject *parent) : QObject(parent) {}

void CirclesList::load()
{
    if (m_loading)
        return;
    m_loading = true;
    emit changed();
    runInBackground(fill(this,
                         [this](QVariantList rows, bool ok) {
                             m_loading = false;
                             m_failed = !ok;
                             // A failed reload keeps the rows of the last successful one.
                             if (ok)
                                 m_rows = std::move(rows);
                             emit changed();
                         }),
                    lcCircle, "circles not listed");
}
