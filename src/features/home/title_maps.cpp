#include "features/home/title_maps.h"

QVariantMap titleMap(const ApiContent &c)
{
    return {{QStringLiteral("contentId"), c.contentId},
            {QStringLiteral("title"), c.title},
            {QStringLiteral("posterUrl"), c.posterUrl},
            {QStringLiteral("backdropUrl"), c.backdropUrl.value_or(QString())},
            {QStringLiteral("contentType"), c.contentType},
            {QStringLiteral("ratingLabel"), c.rating()},
            {QStringLiteral("year"), c.year()},
            {QStringLiteral("note"), c.updateNote.value_or(QString())},
            {QStringLiteral("typeLabel"), c.typeLabel()},
            {QStringLiteral("runtime"), c.runtimeMinutes.value_or(0)}};
}

QVariantList titleMaps(const QList<ApiContent> &titles)
{
    QVariantList list;
    for (const ApiContent &c : titles)
        list.push_back(titleMap(c));
    return list;
}
