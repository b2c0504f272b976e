/*
 * Holds a studio's id, the title and photo its opener supplied, and the answer once it is read.
 * The header's getters choose between the opener's values and the answer by whether m_page is
 * filled, and one changed signal covers them all. The id has to be set before the first
 * collectionPage call, because the shared load takes it then.
 */
#pragma once

#include "core/utils/shared_task.h"
#include "features/collection/collection_fetch.h"
#include "features/studio/studio_page.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

// One studio page: its one read, started the first time the collection part asks for its
// titles, and what the header shows before and after the answer.
class StudioController : public CollectionSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double studioId READ studioIdValue WRITE setStudioId)
    Q_PROPERTY(QString title MEMBER m_openerTitle NOTIFY changed)
    Q_PROPERTY(QString photo MEMBER m_openerPhoto NOTIFY changed)

    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(QString shownLogo READ shownLogo NOTIFY changed)
    Q_PROPERTY(QString bio READ bio NOTIFY changed)
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY changed)

public:
    using CollectionSource::CollectionSource;

    double studioIdValue() const { return double(m_studioId); }
    // The fraction is cut off, and setting an id neither signals a change nor starts a read.
    void setStudioId(double id) { m_studioId = qint64(id); }

    bool loaded() const { return m_page.has_value(); }
    // Once the answer is in, its title wins even when empty; there is no fallback as in shownLogo.
    QString shownName() const { return m_page ? m_page->title : m_openerTitle; }
    QString shownLogo() const;
    QString bio() const { return m_page && m_page->bio ? *m_page->bio : QString(); }
    QString shareLink() const;

    QCoro::Task<ApiPage> collectionPage() override;

signals:
    void changed();

private:
    QCoro::Task<StudioPage> read();

    qint64 m_studioId = 0;
    QString m_openerTitle;
    QString m_openerPhoto;
    SharedTask<StudioPage> m_load;
    std::optional<StudioPage> m_page;
};
