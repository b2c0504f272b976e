/*
 * Gives each home filter value its chip label and its slug, and offers the five to QML as a list
 * of maps. The lookup from a slug and the QML list both go through the same two functions, so the
 * texts are kept in one place.
 */
#include "features/home/content_type_filter.h"

#include <QMetaEnum>
#include <QVariantMap>

namespace ContentTypeFilter {

QString label(Value value)
{
    switch (value) {
    case Value::all: return QStringLiteral("All");
    case Value::movie: return QStringLiteral("Movie");
    case Value::tvShow: return QStringLiteral("TV Show");
    case Value::anime: return QStringLiteral("Anime");
    case Value::asian: return QStringLiteral("Asian");
    }
    return {};
}

QString slug(Value value)
{
    switch (value) {
    case Value::all: return QStringLiteral("all");
    case Value::movie: return QStringLiteral("movie");
    // Differs from the enum key, so slug and key cannot stand in for each other.
    case Value::tvShow: return QStringLiteral("series");
    case Value::anime: return QStringLiteral("anime");
    case Value::asian: return QStringLiteral("asian");
    }
    return {};
}

Value fromSlug(const QString &s)
{
    // Compares exactly: "series" finds tvShow, "Series" falls back to all. A new value must join
    // this list and the one in all().
    for (Value v : {Value::all, Value::movie, Value::tvShow, Value::anime, Value::asian})
        if (slug(v) == s)
            return v;
    return Value::all;
}

} // namespace ContentTypeFilter

ContentTypeFilters *ContentTypeFilters::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine takes ownership of the singleton.
    return new ContentTypeFilters;
}

QVariantList ContentTypeFilters::all() const
{
    using namespace ContentTypeFilter;
    const QMetaEnum meta = QMetaEnum::fromType<Value>();
    QVariantList list;
    for (Value v : {Value::all, Value::movie, Value::tvShow, Value::anime, Value::asian})
        list.push_back(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(meta.valueToKey(int(v)))},
                                   {QStringLiteral("label"), label(v)},
                                   {QStringLiteral("slug"), slug(v)}});
    return list;
}

#include "moc_content_type_filter.cpp"
