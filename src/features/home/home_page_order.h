#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/home_records.h"

#include <QList>
#include <QString>

#include <optional>

// What the home page shows, in which order, decided from the home answer, the type filter and
// how far the tail has been revealed. Pure functions: the page and its tests share them.

// The type filter's slugs; a byType map of the answer uses the same words.
namespace HomeFilter {
inline const QString all = QStringLiteral("all");
bool isKnown(const QString &slug);
} // namespace HomeFilter

// The titles of one slice of a byType map, or null when the answer has no such slice.
const QList<ApiContent> *findSlice(const ContentSlices &slices, const QString &name);

enum class HomeSectionKind {
    Continue,   // continue watching
    NextWatch,  // the viewer's recommendations
    Trending,
    TypeSliced, // Latest and Top Rated: one rail per type with tabs
    Franchises, // heading and the featured franchises rail
    Bucket,     // a rail with a bucket chooser
    TailRail,   // a plain rail of a watch type
    Note,       // one line saying there is nothing to show
};

// One section of the page. The key keeps the section's own state across rebuilds: it stays the
// same while the section stays on the page.
struct HomeSectionPlan
{
    QString key;
    HomeSectionKind kind = HomeSectionKind::Note;
    std::optional<ApiHomeRow> row{};
    QString title{};
    QString heroScope{};
    int gapBefore = 0;
    int gapAfter = 0;

    friend bool operator==(const HomeSectionPlan &, const HomeSectionPlan &) = default;
};

namespace HomeKeys {
inline const QString trending = QStringLiteral("row-trending");
inline const QString latest = QStringLiteral("row-latest");
inline const QString topRated = QStringLiteral("row-top-rated");
inline const QString bestOf = QStringLiteral("row-best-of");
inline const QString franchises = QStringLiteral("row-franchises");
inline const QString continueWatching = QStringLiteral("row-continue");
inline const QString nextWatch = QStringLiteral("row-next-watch");
} // namespace HomeKeys

constexpr int kHomeTailStep = 4;
constexpr int kHomeSectionGap = 30;
constexpr int kTailMinTitles = 5;
constexpr int kTopRatedMinTitles = 5;
constexpr qint64 kHomeRefreshWindowMs = 30'000;
constexpr int kTeaserCount = 10;
inline const QString kHomeEmptyNote = QStringLiteral("No content here yet — try another category.");

// The titles a tail row stands for: its content, else its first non-empty slice.
QList<ApiContent> tailItems(const ApiHomeRow &row);
// The row's titles that the filter lets through, first of each id kept.
QList<ApiContent> tailVisible(const ApiHomeRow &row, const QString &filter);
// Whether a bucket row with this key may show under the filter.
bool bucketRowAllows(const std::optional<QString> &key, const QString &filter);
// Whether a tail row shows at all under the filter.
bool tailKeeps(const ApiHomeRow &row, const QString &filter);
// The hero scope of a tail rail at index: "tail-" + index + "-" + (slug, else key, else "").
QString tailScope(const ApiHomeRow &row, int index);
// The tail rows that show under the filter.
int keptTailCount(const HomeData &data, const QString &filter);
// The tail limit after asking for more: four more while kept rows remain unplaced.
int nextTailLimit(const HomeData &data, const QString &filter, int tailLimit);

// The page's sections in order, the personal rows included.
QList<HomeSectionPlan> computePageOrder(const HomeData &data, const QString &filter, int tailLimit);

// A map from slice name to titles: "all", then each type slice.
ContentSlices sliceByType(const QList<ApiContent> &items);
// Up to ten titles to tease the next-watch section with.
QList<ApiContent> teaserPosters(const HomeData &data);

// What the next-watch section shows.
enum class NextWatchView { Loading, LockedOut, LockedBelow, Ready };
// `shelves` is the number of shelves held, absent without recommendations.
NextWatchView nextWatchViewFor(std::optional<int> shelves, bool failed, bool restoring, bool signedIn);

// Whether a pull-to-refresh may go to the service: not within 30 s of the last successful one.
bool refreshAllowed(std::optional<qint64> lastRefreshMs, qint64 nowMs);
