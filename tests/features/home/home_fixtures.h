/*
 * Builds catalogue records in memory, so tests need no server answer. Titles fill the content of
 * rows, and the richer row builders start from the plain one and add a slug, buckets or
 * franchises. Everything is returned by value and no state is shared, so a test may alter its copy
 * freely.
 */
#pragma once

// Small home answers built in code, for the page-order and section tables.

#include "core/catalogue/home_records.h"

#include <QList>
#include <QString>

namespace fixture {

inline ApiContent title(qint64 id, const QString &type = QStringLiteral("MOVIE"), bool anime = false,
                        bool asian = false)
{
    ApiContent c;
    c.contentId = id;
    c.contentType = type;
    c.title = QStringLiteral("Title %1").arg(id);
    c.isAnime = anime;
    c.isAsian = asian;
    return c;
}

// Titles with ids from..from+count-1.
inline QList<ApiContent> titles(qint64 from, int count, const QString &type = QStringLiteral("MOVIE"),
                                bool anime = false, bool asian = false)
{
    // titles(10, 3) gives ids 10, 11 and 12; a count of 0 gives an empty list.
    QList<ApiContent> list;
    for (int i = 0; i < count; ++i)
        list.push_back(title(from + i, type, anime, asian));
    return list;
}

inline ApiHomeRow row(const QString &key, const QString &name = {})
{
    ApiHomeRow r;
    r.key = key;
    // Without a name the key doubles as one.
    r.name = name.isEmpty() ? key : name;
    return r;
}

inline ApiHomeRow rail(const QString &key, const QString &slug, const QList<ApiContent> &content)
{
    ApiHomeRow r = row(key);
    // An empty slug leaves the field untouched.
    if (!slug.isEmpty())
        r.slug = slug;
    r.content = content;
    return r;
}

inline ApiHomeRow bucketRow(const QString &key, const QStringList &slugs, const QList<ApiContent> &content)
{
    ApiHomeRow r = row(key);
    for (const QString &s : slugs)
        r.buckets.push_back({s, s.toUpper()});
    r.content = content;
    return r;
}

inline ApiHomeRow franchises(int count)
{
    ApiHomeRow r = row(QStringLiteral("franchises"), QStringLiteral("Featured Franchises"));
    for (int i = 0; i < count; ++i) {
        ApiFranchise f;
        // Ids count from 1, matching "Saga 1" and "saga-1".
        f.id = i + 1;
        f.name = QStringLiteral("Saga %1").arg(i + 1);
        f.slug = QStringLiteral("saga-%1").arg(i + 1);
        r.franchises.push_back(f);
    }
    return r;
}

} // namespace fixture
