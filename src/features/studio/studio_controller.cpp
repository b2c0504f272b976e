/*
 * Reads one studio, keeps the answer for the header and hands its titles to the collection part.
 */
#include "features/studio/studio_controller.h"

#include "core/site/site.h"

#include <QPointer>

QCoro::Task<StudioPage> StudioController::read()
{
    // The controller may be deleted during the wait; the page is still returned, but no member is
    // touched.
    const QPointer<StudioController> self(this);
    auto task = fetchStudio(m_studioId);
    StudioPage page = co_await std::move(task);
    if (self) {
        m_page = page;
        emit changed();
    }
    co_return page;
}

QCoro::Task<ApiPage> StudioController::collectionPage()
{
    // Later calls find the load valid and await the same one instead of sending another request.
    if (!m_load.isValid())
        m_load = SharedTask<StudioPage>(read());
    const SharedTask<StudioPage> load = m_load;
    const StudioPage page = co_await load;
    co_return page.titlesPage();
}

QString StudioController::shownLogo() const
{
    // An answer with no photo, or an empty one, leaves the opener's photo showing.
    if (m_page && m_page->photo && !m_page->photo->isEmpty())
        return *m_page->photo;
    return m_openerPhoto;
}

QString StudioController::shareLink() const
{
    const QString name = shownName();
    return name.isEmpty() ? QString() : studioShareLink(serviceOrigin(), name);
}

#include "moc_studio_controller.cpp"
