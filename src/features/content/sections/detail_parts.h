#pragma once

#include "features/content/data/detail_records.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// One labelled row of the metadata block.
struct MetaRow
{
    QString label;
    QString value;
    int maxLines = 0; // 0: no limit

    friend bool operator==(const MetaRow &, const MetaRow &) = default;
};

// The metadata rows of a detail, in order, each only when its data is there.
QList<MetaRow> detailMetaRows(const ContentDetail &detail);

// The parts of a detail that the section views show, as values QML reads. A detail reaches QML
// as an opaque value (QVariant::fromValue(ContentDetail)); these open it.
class DetailParts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DetailParts *create(QQmlEngine *, QJSEngine *);

    // [{label, value, maxLines}]
    Q_INVOKABLE QVariantList metaRows(const QVariant &detail) const;
    // [{personId, name, roleLabel, photo, initial}]
    Q_INVOKABLE QVariantList directors(const QVariant &detail) const;
    Q_INVOKABLE QVariantList cast(const QVariant &detail) const;
    // [{id, title, photo, initial}]
    Q_INVOKABLE QVariantList studios(const QVariant &detail) const;
    Q_INVOKABLE QString trailerUrl(const QVariant &detail) const;

private:
    DetailParts() = default;
};
