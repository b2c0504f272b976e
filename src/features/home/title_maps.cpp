/*
 * Carries titles to QML as plain maps and back. A map holds display values, where an absent field
 * becomes an empty text or 0, next to raw values, where it stays an invalid variant. titleFromMap
 * reads the raw ones, so an absent rating and a rating of 0 stay distinct on a round trip. The
 * list functions convert item by item and keep the order.
 */
#include "features/home/title_maps.h"

QVariantMap titleMap(const ApiContent &c)
{
    // Some fields appear twice: without an update note, note is an empty text and updateNote an
    // invalid variant. Only the second form is read back.
    return {{QStringLiteral("contentId"), c.contentId},
            {QStringLiteral("title"), c.title},
            {QStringLiteral("posterUrl"), c.posterUrl},
            {QStringLiteral("backdropUrl"), c.backdropUrl.value_or(QString())},
            {QStringLiteral("contentType"), c.contentType},
            {QStringLiteral("ratingLabel"), c.rating()},
            {QStringLiteral("year"), c.year()},
            {QStringLiteral("note"), c.updateNote.value_or(QString())},
            {QStringLiteral("typeLabel"), c.typeLabel()},
            {QStringLiteral("runtime"), c.runtimeMinutes.value_or(0)},
            // The rest travels so that a page handed these maps (a "see all" seed) can filter
            // and sort them as the titles they came from.
            {QStringLiteral("releaseDate"), c.releaseDate ? QVariant(*c.releaseDate) : QVariant()},
            {QStringLiteral("meanRating"), c.meanRating ? QVariant(*c.meanRating) : QVariant()},
            {QStringLiteral("totalVotes"), c.totalVotes ? QVariant(*c.totalVotes) : QVariant()},
            {QStringLiteral("runtimeMinutes"), c.runtimeMinutes ? QVariant(*c.runtimeMinutes) : QVariant()},
            {QStringLiteral("genres"), c.genres},
            {QStringLiteral("plot"), c.plotSummary ? QVariant(*c.plotSummary) : QVariant()},
            {QStringLiteral("updateNote"), c.updateNote ? QVariant(*c.updateNote) : QVariant()},
            {QStringLiteral("isAnime"), c.isAnime},
            {QStringLiteral("isAsian"), c.isAsian}};
}

namespace {

template <typename T>
std::optional<T> optionalOf(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    // A missing key and an explicit null both count as absent.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // A value that cannot be converted becomes the default of T, not nullopt: the text "abc" read
    // as qint64 gives 0.
    return v.value<T>();
}

} // namespace

ApiContent titleFromMap(const QVariantMap &map)
{
    ApiContent c;
    c.contentId = map.value(QStringLiteral("contentId")).toLongLong();
    // The default of the struct stays when the key is missing.
    c.contentType = map.value(QStringLiteral("contentType"), c.contentType).toString();
    c.title = map.value(QStringLiteral("title")).toString();
    c.posterUrl = map.value(QStringLiteral("posterUrl")).toString();
    // The backdrop has a single entry, written as an empty text when absent, so empty is read as
    // absent. A backdrop that was present but empty therefore comes back as absent.
    if (const QString backdrop = map.value(QStringLiteral("backdropUrl")).toString(); !backdrop.isEmpty())
        c.backdropUrl = backdrop;
    c.releaseDate = optionalOf<QString>(map, "releaseDate");
    c.meanRating = optionalOf<double>(map, "meanRating");
    c.totalVotes = optionalOf<qint64>(map, "totalVotes");
    c.runtimeMinutes = optionalOf<qint64>(map, "runtimeMinutes");
    c.genres = map.value(QStringLiteral("genres")).toStringList();
    c.plotSummary = optionalOf<QString>(map, "plot");
    c.updateNote = optionalOf<QString>(map, "updateNote");
    c.isAnime = map.value(QStringLiteral("isAnime")).toBool();
    c.isAsian = map.value(QStringLiteral("isAsian")).toBool();
    return c;
}

QList<ApiContent> titlesFromMaps(const QVariantList &maps)
{
    QList<ApiContent> titles;
    // An entry that is not a map becomes a title with id 0 and is not skipped, so the result is as
    // long as the input.
    for (const QVariant &m : maps)
        titles.push_back(titleFromMap(m.toMap()));
    return titles;
}

QVariantList titleMaps(const QList<ApiContent> &titles)
{
    QVariantList list;
    for (const ApiContent &c : titles)
        list.push_back(titleMap(c));
    return list;
}
