/*
 * Turns a home answer, a type filter and a tail limit into an ordered list of section plans,
 * keeping no state between calls. computePageOrder first settles which rows show under the filter,
 * then gathers the tail up to the limit, and finally appends the pieces in page order. tailKeeps
 * is the shared test for tail rows: both the layout and the count behind nextTailLimit use it, so
 * the two agree on what is left to reveal. The other functions slice title lists, pick teasers,
 * choose the next-watch face and space out refreshes.
 */
#include "features/home/home_page_order.h"

#include <array>
#include <utility>

namespace {

constexpr std::array kSlices{u"movie", u"series", u"anime", u"asian"};

// Which filters a bucket row may show under, by its key; "all" is always allowed.
struct BucketRule
{
    const char16_t *key;
    const char16_t *also;
};
// A bucket row whose key is not in this table shows under "all" alone, so a new kind of bucket row
// needs an entry to appear under a type filter.
constexpr std::array kBucketRules{
    BucketRule{u"movies_by_genre", u"movie"}, BucketRule{u"anime_by_genre", u"anime"},
    BucketRule{u"asian_by_genre", u"asian"},  BucketRule{u"drama_by_romance", u"asian"},
    BucketRule{u"series_picks", u"series"},
};

qsizetype latestCount(const ApiHomeRow &row, const QString &filter)
{
    // Under "all" the slices are simply added up, so a title in two slices counts twice. That does
    // no harm while the caller only asks whether the sum is above zero.
    if (filter == HomeFilter::all) {
        qsizetype sum = 0;
        for (const auto &[slice, titles] : row.byType)
            sum += titles.size();
        return sum;
    }
    const auto *titles = findSlice(row.byType, filter);
    return titles ? titles->size() : 0;
}

bool topRatedShows(const ApiHomeRow &row, const QString &filter)
{
    const auto *titles = findSlice(row.byType, filter);
    // The fallback to "all" is for a missing slice, not a short one: a "movie" slice with 3 titles
    // hides the section even if "all" holds 20.
    if (!titles)
        titles = findSlice(row.byType, HomeFilter::all);
    return titles && titles->size() >= kTopRatedMinTitles;
}

// Gives no plan when the filter refuses the row. The caller passes the key because the best-of row
// uses a fixed one, while tail rows get theirs from tailKey. Gaps are left at zero for the caller
// to set.
std::optional<HomeSectionPlan> tailSection(const ApiHomeRow &row, int index, const QString &filter,
                                           const QString &key)
{
    if (!tailKeeps(row, filter))
        return std::nullopt;
    HomeSectionPlan plan;
    plan.key = key;
    plan.kind = row.buckets.isEmpty() ? HomeSectionKind::TailRail : HomeSectionKind::Bucket;
    plan.row = row;
    plan.title = row.name;
    plan.heroScope = tailScope(row, index);
    return plan;
}

// The index is the row's place in the unfiltered tail, so a filter change does not rename a row
// that stays. It also keeps two rows with the same slug apart, as in "row-tail-2-anime" and
// "row-tail-5-anime".
QString tailKey(const ApiHomeRow &row, int index)
{
    const QString name = row.slug && !row.slug->isEmpty() ? *row.slug : row.key.value_or(QString());
    return QStringLiteral("row-tail-%1-%2").arg(index).arg(name);
}

QList<HomeSectionPlan> personalRows()
{
    return {HomeSectionPlan{.key = HomeKeys::continueWatching, .kind = HomeSectionKind::Continue},
            HomeSectionPlan{.key = HomeKeys::nextWatch,
                            .kind = HomeSectionKind::NextWatch,
                            .heroScope = QStringLiteral("next-watch"),
                            .gapAfter = kHomeSectionGap}};
}

} // namespace

// The pointer leads into the caller's map, so it holds only while that map lives unchanged.
const QList<ApiContent> *findSlice(const ContentSlices &slices, const QString &name)
{
    for (const auto &[slice, titles] : slices)
        if (slice == name)
            return &titles;
    return nullptr;
}

bool HomeFilter::isKnown(const QString &slug)
{
    if (slug == all)
        return true;
    for (const auto *s : kSlices)
        if (slug == QStringView(s))
            return true;
    return false;
}

QList<ApiContent> tailItems(const ApiHomeRow &row)
{
    return row.content.isEmpty() ? row.firstSlice() : row.content;
}

QList<ApiContent> tailVisible(const ApiHomeRow &row, const QString &filter)
{
    QList<ApiContent> items = tailItems(row);
    if (filter != HomeFilter::all)
        items.removeIf([&](const ApiContent &c) { return !c.matchesSlice(filter); });
    // Duplicates go before anyone counts, so tailKeeps measures distinct titles: 5 titles of which
    // two share an id leave 4, and the rail is dropped.
    return uniqueById(items);
}

bool bucketRowAllows(const std::optional<QString> &key, const QString &filter)
{
    if (filter == HomeFilter::all)
        return true;
    const QString k = key.value_or(QString());
    for (const auto &rule : kBucketRules)
        if (k == QStringView(rule.key))
            return filter == QStringView(rule.also);
    return false;
}

bool tailKeeps(const ApiHomeRow &row, const QString &filter)
{
    // A bucket row is judged by its key, not by its titles' types, and needs just one title. A
    // plain rail needs kTailMinTitles after filtering.
    if (!row.buckets.isEmpty())
        return bucketRowAllows(row.key, filter) && !tailItems(row).isEmpty();
    return tailVisible(row, filter).size() >= kTailMinTitles;
}

QString tailScope(const ApiHomeRow &row, int index)
{
    const QString name = row.slug && !row.slug->isEmpty() ? *row.slug : row.key.value_or(QString());
    return QStringLiteral("tail-%1-%2").arg(index).arg(name);
}

int keptTailCount(const HomeData &data, const QString &filter)
{
    int kept = 0;
    for (const ApiHomeRow &row : data.tail())
        kept += tailKeeps(row, filter);
    return kept;
}

int nextTailLimit(const HomeData &data, const QString &filter, int tailLimit)
{
    if (tailLimit >= data.tail().size())
        return tailLimit;
    // The limit counts kept rows. With 10 tail rows, 7 of them kept, a limit of 4 grows to 8; at 8
    // it stays, since 8 is not below 7. An unchanged result means there is nothing more to reveal.
    return tailLimit < keptTailCount(data, filter) ? tailLimit + kHomeTailStep : tailLimit;
}

QList<HomeSectionPlan> computePageOrder(const HomeData &data, const QString &filter, int tailLimit)
{
    const auto trending = data.row(QStringLiteral("trending"));
    const auto latest = data.row(QStringLiteral("latest"));
    const auto topRated = data.row(QStringLiteral("top_rated"));
    const auto franchiseRow = data.row(QStringLiteral("franchises"));
    const bool latestShows = latest && latestCount(*latest, filter) > 0;
    const bool topRatedShown = topRated && topRatedShows(*topRated, filter);
    const bool franchisesShow = filter == HomeFilter::all && franchiseRow && !franchiseRow->franchises.isEmpty();

    QList<HomeSectionPlan> tail;
    const QList<ApiHomeRow> tailRows = data.tail();
    // Stops on the number of sections placed, not rows visited, so rows the filter refuses do not
    // use up the limit.
    for (int i = 0; i < tailRows.size() && tail.size() < tailLimit; ++i) {
        if (auto plan = tailSection(tailRows[i], i, filter, tailKey(tailRows[i], i))) {
            plan->gapBefore = kHomeSectionGap;
            tail.push_back(std::move(*plan));
        }
    }

    // Looked up among all rows, so a best-of row inside the tail shows a second time there.
    std::optional<HomeSectionPlan> bestOf;
    for (int i = 0; i < data.rows.size(); ++i) {
        if (data.rows[i].key == QStringLiteral("best_of")) {
            bestOf = tailSection(data.rows[i], i, filter, HomeKeys::bestOf);
            // The first best-of row settles it: if the filter refuses that one, no later one is
            // tried.
            break;
        }
    }

    QList<HomeSectionPlan> page;
    // The personal rows appear exactly once: at the top when Latest does not show, otherwise right
    // after Latest.
    if (!latestShows)
        page += personalRows();
    if (trending)
        page.push_back({.key = HomeKeys::trending,
                        .kind = HomeSectionKind::Trending,
                        .row = trending,
                        .title = QStringLiteral("Trending"),
                        .gapAfter = kHomeSectionGap});
    if (latestShows) {
        page.push_back({.key = HomeKeys::latest,
                        .kind = HomeSectionKind::TypeSliced,
                        .row = latest,
                        .title = QStringLiteral("Latest"),
                        .heroScope = QStringLiteral("latest"),
                        .gapAfter = kHomeSectionGap});
        page += personalRows();
    }
    if (topRatedShown)
        page.push_back({.key = HomeKeys::topRated,
                        .kind = HomeSectionKind::TypeSliced,
                        .row = topRated,
                        .title = QStringLiteral("Top Rated"),
                        .heroScope = QStringLiteral("top_rated"),
                        .gapAfter = kHomeSectionGap});
    if (bestOf) {
        bestOf->gapAfter = kHomeSectionGap;
        page.push_back(std::move(*bestOf));
    }
    if (franchisesShow)
        page.push_back({.key = HomeKeys::franchises,
                        .kind = HomeSectionKind::Franchises,
                        .row = franchiseRow,
                        .title = QStringLiteral("Featured Franchises")});
    // bestOf still tests true here if it was set, because moving out its value does not empty the
    // optional. The personal rows are not counted, so a page with nothing else also gets the note.
    const bool anything = trending || latestShows || topRatedShown || bestOf || franchisesShow || !tail.isEmpty();
    page += tail;
    if (!anything)
        page.push_back({.key = QStringLiteral("row-note"), .kind = HomeSectionKind::Note, .title = kHomeEmptyNote});
    return page;
}

ContentSlices sliceByType(const QList<ApiContent> &items)
{
    // A title may land in several type slices or in none. Empty slices are added too, so findSlice
    // on this map gives an empty list rather than null for a known type.
    ContentSlices slices{{HomeFilter::all, items}};
    for (const auto *slice : kSlices) {
        const QString name = QString::fromUtf16(slice);
        QList<ApiContent> kept;
        for (const ApiContent &c : items)
            if (c.matchesSlice(name))
                kept.push_back(c);
        slices.push_back({name, kept});
    }
    return slices;
}

QList<ApiContent> teaserPosters(const HomeData &data)
{
    if (const auto trending = data.row(QStringLiteral("trending"))) {
        const QList<ApiContent> all = sliceOf(trending->byType, HomeFilter::all);
        // first() must not be asked for more than the list holds, hence the min here and below.
        if (!all.isEmpty())
            return all.first(std::min<qsizetype>(kTeaserCount, all.size()));
    }
    QList<ApiContent> teasers;
    // Movies come before series, so with 7 movies and 6 series the ten teasers are all 7 movies
    // and the first 3 series.
    if (const auto latest = data.row(QStringLiteral("latest")))
        teasers = sliceOf(latest->byType, QStringLiteral("movie")) + sliceOf(latest->byType, QStringLiteral("series"));
    return teasers.first(std::min<qsizetype>(kTeaserCount, teasers.size()));
}

// The order of the tests matters. Restoring comes first, so a viewer whose session is still being
// restored is not shown the locked face. A failure outranks shelves already held. Zero shelves
// gives LockedBelow, while absent shelves mean the answer is still awaited.
NextWatchView nextWatchViewFor(std::optional<int> shelves, bool failed, bool restoring, bool signedIn)
{
    if (restoring)
        return NextWatchView::Loading;
    if (!signedIn || failed)
        return NextWatchView::LockedOut;
    if (shelves)
        return *shelves > 0 ? NextWatchView::Ready : NextWatchView::LockedBelow;
    return NextWatchView::Loading;
}

bool refreshAllowed(std::optional<qint64> lastRefreshMs, qint64 nowMs)
{
    // The bound is inclusive: after a refresh at 10,000 ms, one at 39,999 is refused and one at
    // 40,000 allowed. Without an earlier refresh it is allowed at once.
    return !lastRefreshMs || nowMs - *lastRefreshMs >= kHomeRefreshWindowMs;
}
