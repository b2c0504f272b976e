/*
 * Turns a descriptor map into one page of titles. runCollectionFetch() looks up the map's "kind"
 * in a table of coroutines and awaits the one it finds; some of these call the catalogue API,
 * while others pass the work to a CollectionSource object carried in the map. Problems with the
 * descriptor are thrown as exceptions, so the awaiting caller meets them the same way as a failed
 * request.
 */
#include "features/collection/collection_fetch.h"

#include "core/catalogue/franchise_api.h"
#include "core/catalogue/home_api.h"
#include "core/catalogue/interactions_api.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <stdexcept>

namespace {

using KindRunner = std::function<QCoro::Task<ApiPage>(const QVariantMap &)>;

// A missing key and a null value both give the fallback; an empty string that was given is kept.
QString textOf(const QVariantMap &map, const char *key, const QString &fallback = {})
{
    const QVariant v = map.value(QString::fromLatin1(key));
    return v.isValid() && !v.isNull() ? v.toString() : fallback;
}

QCoro::Task<ApiPage> trendingPage(QVariantMap descriptor)
{
    const int limit = descriptor.value(QStringLiteral("limit"), 48).toInt();
    const QString window = textOf(descriptor, "window", QStringLiteral("day"));
    const QString slice = textOf(descriptor, "slice", QStringLiteral("all"));
    auto task = fetchTrending(limit, window);
    const ContentSlices slices = co_await std::move(task);
    QList<ApiContent> items;
    // When no slice bears the requested name, items stays empty and the result is an empty page,
    // not an error.
    for (const auto &[name, titles] : slices)
        if (name == slice) {
            items = titles;
            break;
        }
    co_return ApiPage{items, items.size(), false};
}

QCoro::Task<ApiPage> interactionPage(QVariantMap descriptor)
{
    // A missing or null limit becomes nullopt, which keeps it distinct from a given limit of 0.
    const QVariant limit = descriptor.value(QStringLiteral("limit"));
    const std::optional<int> bound = limit.isValid() && !limit.isNull() ? std::optional(limit.toInt()) : std::nullopt;
    auto task = fetchMyInteraction(textOf(descriptor, "mark", QStringLiteral("watched")), bound);
    co_return co_await std::move(task);
}

QCoro::Task<ApiPage> sourcePage(QVariantMap descriptor)
{
    // An object of another type casts to null here and fails just like a missing source.
    QPointer<CollectionSource> source = qobject_cast<CollectionSource *>(
        descriptor.value(QStringLiteral("source")).value<QObject *>());
    if (!source)
        throw std::runtime_error("The collection has no source");
    auto task = source->collectionPage();
    co_return co_await std::move(task);
}

QCoro::Task<ApiPage> franchisePage(QVariantMap descriptor)
{
    // The franchise page loads through its own source, which also keeps the detail's name,
    // description and id for its header.
    if (descriptor.contains(QStringLiteral("source"))) {
        // A source takes precedence: when the map has one, "key" is not read.
        auto sourced = sourcePage(descriptor);
        co_return co_await std::move(sourced);
    }
    auto task = fetchFranchiseDetail(textOf(descriptor, "key"));
    const ApiFranchiseDetail detail = co_await std::move(task);
    co_return ApiPage{detail.content, detail.content.size(), false};
}

const QHash<QString, KindRunner> &kinds()
{
    // Built on first use and shared afterwards. A new kind needs an entry here; its runner should
    // take the map by value, as these do, so that the coroutine keeps its own copy while
    // suspended.
    static const QHash<QString, KindRunner> table{
        {QStringLiteral("trending"), trendingPage},
        {QStringLiteral("myInteraction"), interactionPage},
        {QStringLiteral("person"), sourcePage},
        {QStringLiteral("studio"), sourcePage},
        {QStringLiteral("franchise"), franchisePage},
        {QStringLiteral("list"), sourcePage},
        {QStringLiteral("milestone"), sourcePage},
    };
    return table;
}

} // namespace

QCoro::Task<ApiPage> runCollectionFetch(QVariantMap descriptor)
{
    const QString kind = descriptor.value(QStringLiteral("kind")).toString();
    const auto found = kinds().constFind(kind);
    // Because this is a coroutine, the exception is stored in the task and surfaces where the
    // caller awaits it, not at the call.
    if (found == kinds().constEnd())
        throw std::runtime_error("Unknown collection kind");
    auto task = (*found)(descriptor);
    co_return co_await std::move(task);
}

#include "moc_collection_fetch.cpp"
