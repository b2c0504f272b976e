#pragma once

#include "core/catalogue/franchise_records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The franchises index's visible list: the search over names and preview titles, the five
// orders, and the day's featured order, which every viewer sees alike on one UTC date.
namespace FranchiseOrder {

// 32-bit FNV-1a over the UTF-16 code units of the text.
quint32 hashSeed(const QString &text);
// The seed of a moment's UTC date ("YYYY-MM-DD").
quint32 rotationSeed(const QDateTime &now);

// Fisher-Yates on a copy, driven by mulberry32 from the seed; every step wraps at 2^32.
template<typename T>
QList<T> seededShuffle(QList<T> items, quint32 seed)
{
    quint32 s = seed;
    for (qsizetype i = items.size() - 1; i >= 1; --i) {
        s += 0x6D2B79F5u;
        quint32 t = (s ^ (s >> 15)) * (s | 1u);
        t ^= t + ((t ^ (t >> 7)) * (t | 61u));
        const double r = double(t ^ (t >> 14)) / 4294967296.0;
        const auto j = qsizetype(r * double(i + 1));
        std::swap(items[i], items[j]);
    }
    return items;
}

// Names and preview titles, lower-cased; descriptions are not searched.
bool matches(const FranchiseItem &item, const QString &loweredQuery);

// The visible list for the query (already trimmed), the sort key and the seed; pinned slugs lead
// the featured order in their own order.
QList<FranchiseItem> resultsFrom(const QList<FranchiseItem> &items, const QString &query, const QString &sort,
                                 quint32 seed, const QStringList &pinned);

// max(1, floor((width + 16) / 436)).
int columnsFor(double width);

} // namespace FranchiseOrder
