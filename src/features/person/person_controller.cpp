/*
 * Reads one person and works out what the page header shows. componentComplete() and
 * collectionPage() share m_load, and whichever runs first starts read(), so the id and roles must
 * be set by then. The answer is stored before changed() is emitted, which moves the shown values
 * from the opener's to the item's.
 */
#include "features/person/person_controller.h"

#include "core/site/site.h"
#include "core/utils/format.h"

#include <QPointer>

PersonController::PersonController(QObject *parent) : CollectionSource(parent) {}

void PersonController::componentComplete()
{
    // The collection part may have asked first.
    if (!m_load.isValid())
        m_load = SharedTask<PersonItem>(read());
}

QCoro::Task<PersonItem> PersonController::read()
{
    // The controller may be destroyed during the await; the guarded pointer then skips the
    // members, and the item still goes to whoever awaits it.
    const QPointer<PersonController> self(this);
    auto task = fetchPerson(m_personId, m_openerRoles);
    PersonItem item = co_await std::move(task);
    if (self) {
        m_item = item;
        emit changed();
    }
    co_return item;
}

QCoro::Task<ApiPage> PersonController::collectionPage()
{
    if (!m_load.isValid())
        m_load = SharedTask<PersonItem>(read());
    const SharedTask<PersonItem> load = m_load;
    const PersonItem item = co_await load;
    co_return item.knownForPage();
}

QString PersonController::shownImage() const
{
    // A missing or empty image keeps the opener's photo.
    if (m_item && m_item->image && !m_item->image->isEmpty())
        return *m_item->image;
    return m_openerPhoto;
}

QString PersonController::initial() const
{
    return displayInitial(shownName());
}

QString PersonController::metaLine() const
{
    if (!m_item)
        return {};
    return m_item->metaLine(m_clock ? *m_clock : Clock::system()).value_or(QString());
}

QStringList PersonController::shownRoles() const
{
    QStringList roles;
    for (const QString &role : m_item ? m_item->roles : m_openerRoles)
        roles.push_back(role.toUpper());
    return roles;
}

QString PersonController::shareLink() const
{
    const QString name = shownName();
    return name.isEmpty() ? QString() : personShareLink(serviceOrigin(), name);
}

#include "moc_person_controller.cpp"
