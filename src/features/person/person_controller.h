#pragma once

#include "core/utils/shared_task.h"
#include "features/collection/collection_fetch.h"
#include "features/person/person_item.h"

#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One person page: its one read, started when the page is created, and what the header shows
// before and after the answer (the opener's name, photo and roles until then). The collection
// part awaits the same read as its titles.
class PersonController : public CollectionSource, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Ids are 64-bit; a real holds every id up to 2^53 exactly.
    Q_PROPERTY(double personId READ personIdValue WRITE setPersonId)
    Q_PROPERTY(QString name MEMBER m_openerName NOTIFY changed)
    Q_PROPERTY(QString photo MEMBER m_openerPhoto NOTIFY changed)
    Q_PROPERTY(QStringList roles MEMBER m_openerRoles NOTIFY changed)

    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(QString shownImage READ shownImage NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY changed)
    Q_PROPERTY(QStringList shownRoles READ shownRoles NOTIFY changed)
    Q_PROPERTY(QString bio READ bio NOTIFY changed)
    Q_PROPERTY(QString collapsedBio READ collapsedBioText NOTIFY changed)
    Q_PROPERTY(bool bioIsLong READ bioLong NOTIFY changed)
    // Empty for an empty name: the share button then does nothing.
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY changed)

public:
    explicit PersonController(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    double personIdValue() const { return double(m_personId); }
    void setPersonId(double id) { m_personId = qint64(id); }
    // Tests set the clock the age is counted on.
    void setClock(const Clock &clock) { m_clock = &clock; }

    bool loaded() const { return m_item.has_value(); }
    const std::optional<PersonItem> &item() const { return m_item; }
    QString shownName() const { return m_item ? m_item->name : m_openerName; }
    QString shownImage() const;
    QString initial() const;
    QString metaLine() const;
    QStringList shownRoles() const;
    QString bio() const { return m_item && m_item->bio ? *m_item->bio : QString(); }
    QString collapsedBioText() const { return collapsedBio(bio()); }
    bool bioLong() const { return bioIsLong(bio()); }
    QString shareLink() const;

    QCoro::Task<ApiPage> collectionPage() override;

signals:
    void changed();

private:
    QCoro::Task<PersonItem> read();

    qint64 m_personId = 0;
    QString m_openerName;
    QString m_openerPhoto;
    QStringList m_openerRoles;
    const Clock *m_clock = nullptr;
    SharedTask<PersonItem> m_load;
    std::optional<PersonItem> m_item;
};
