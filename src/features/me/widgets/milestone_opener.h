#pragma once

#include "features/collection/collection_fetch.h"
#include "features/me/data/me_api.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// What a milestone's page is given: key, title, subtitle (null for none), total, watched, pct.
QVariantMap milestoneFields(const Milestone &milestone);

// Pushes the page of a milestone's titles beside context.
void openMilestone(QQuickItem *context, const Milestone &milestone);

// The titles of the milestone with that key, for its collection page.
class MilestoneSource : public CollectionSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key MEMBER m_key)

public:
    using CollectionSource::CollectionSource;
    QCoro::Task<ApiPage> collectionPage() override;

private:
    QString m_key;
};

class MilestoneOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MilestoneOpener *create(QQmlEngine *, QJSEngine *);

    // milestone: the fields of milestoneFields.
    Q_INVOKABLE void open(QQuickItem *context, const QVariantMap &milestone);

private:
    MilestoneOpener() = default;
};
