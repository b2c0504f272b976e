#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The home page's type filter: All and the four content types, each with the label of its chip
// and the slug under which the home keeps its per-type lists.
namespace ContentTypeFilter {
Q_NAMESPACE
QML_ELEMENT
enum class Value { all, movie, tvShow, anime, asian };
Q_ENUM_NS(Value)

QString label(Value value);
QString slug(Value value);
// all for an unknown slug.
Value fromSlug(const QString &slug);
} // namespace ContentTypeFilter

// The filter values for views: [{value, label, slug}] in chip order.
class ContentTypeFilters : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList all READ all CONSTANT)

public:
    static ContentTypeFilters *create(QQmlEngine *, QJSEngine *);
    QVariantList all() const;

private:
    ContentTypeFilters() = default;
};
