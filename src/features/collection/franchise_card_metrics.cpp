/*
 * Computes the geometry of a franchise card's poster shelf and turns franchise records into the
 * map of texts and posters that QML draws. The calculations are static functions on plain values;
 * the invokable methods wrap them and translate between QVariant and std::optional. Both card
 * builders go through the index item, so a card made from a full franchise differs only by its
 * description.
 */
#include "features/collection/franchise_card_metrics.h"

#include "core/catalogue/franchise_records.h"
#include "core/utils/format.h"

#include <QJSEngine>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kShelfDefault = 132;
constexpr double kShelfMax = 190;
constexpr double kShelfShare = 0.4;
constexpr double kPosterWidth = 70;
constexpr double kMinStep = 8;
} // namespace

FranchiseCardMetrics *FranchiseCardMetrics::create(QQmlEngine *, QJSEngine *)
{
    static auto *metrics = new FranchiseCardMetrics();
    QJSEngine::setObjectOwnership(metrics, QJSEngine::CppOwnership);
    return metrics;
}

double FranchiseCardMetrics::shelfColumnFor(std::optional<double> width)
{
    // A NaN would pass through the clamp below unchanged, so widths that are not finite take the
    // default here.
    if (!width || !std::isfinite(*width))
        return kShelfDefault;
    // Widths up to 330 stay at 132 and those from 475 on at 190; 400 gives 160.
    return std::clamp(*width * kShelfShare, kShelfDefault, kShelfMax);
}

FranchiseCardMetrics::ShelfPlan FranchiseCardMetrics::shelfPlan(int count, double inner)
{
    const double room = inner - kPosterWidth;
    // The first poster takes its full 70 and each further one at least 8: an inner width of 112
    // leaves 42, so 5 more fit, 6 in all.
    const int fit = int(std::floor(room / kMinStep)) + 1;
    const int shown = std::min(fit, count);
    // The shown posters share out the room but stand at most one poster width apart: six in 42 get
    // 8.4, three in 200 would get 100 and are held to 70. A single poster has no gap to divide by.
    const double step = shown > 1 ? std::clamp(room / (shown - 1), 0.0, kPosterWidth) : 0.0;
    // A count of 0 or an inner width below 70 still plans one poster, at step 0.
    return {std::max(shown, 1), step};
}

QString FranchiseCardMetrics::years(std::optional<qint64> startYear, std::optional<qint64> endYear)
{
    if (!startYear)
        return {};
    if (!endYear || *endYear == *startYear)
        return QString::number(*startYear);
    return QString::number(*startYear) + QChar(0x2013) + QString::number(*endYear);
}

std::optional<int> FranchiseCardMetrics::percent(std::optional<qint64> watched, qint64 titleCount)
{
    if (!watched || titleCount <= 0)
        return std::nullopt;
    // Rounds to the nearest whole number, so 1 of 3 is 33; a watched count above the title count
    // is held to 100.
    return std::clamp(int(std::lround(double(*watched) / double(titleCount) * 100)), 0, 100);
}

QVariant FranchiseCardMetrics::watchedPercent(const QVariant &watched, int titleCount) const
{
    bool isNumber = false;
    // isNumber stays false for undefined, null and text that is no number, so an unknown count is
    // kept apart from a real 0.
    const qint64 count = watched.isValid() && !watched.isNull() ? watched.toLongLong(&isNumber) : 0;
    const auto share = percent(isNumber ? std::optional(count) : std::nullopt, titleCount);
    return share ? QVariant(*share) : QVariant();
}

QVariantMap FranchiseCardMetrics::plan(int count, double inner) const
{
    const ShelfPlan p = shelfPlan(count, inner);
    return {{QStringLiteral("shown"), p.shown}, {QStringLiteral("step"), p.step}};
}

QVariantMap FranchiseCardMetrics::cardOf(const ApiFranchise &franchise)
{
    QVariantMap card = cardOfItem(FranchiseItem::fromFranchise(franchise, FranchiseItem::Id::leaveOut));
    card.insert(QStringLiteral("description"), franchise.description.value_or(QString()));
    return card;
}

QVariantMap FranchiseCardMetrics::cardOfItem(const FranchiseItem &item)
{
    QStringList posters;
    for (const FranchiseEntry &e : item.entries)
        posters.append(e.poster);
    return {{QStringLiteral("name"), item.name},
            {QStringLiteral("slug"), item.slug},
            {QStringLiteral("titleCount"), QString::number(item.titleCount) + QStringLiteral(" titles")},
            {QStringLiteral("titles"), item.titleCount},
            {QStringLiteral("years"), years(item.startYear, item.endYear)},
            {QStringLiteral("average"),
             item.avgRating ? QString::number(*item.avgRating, 'f', 1) + QStringLiteral(" avg") : QString()},
            {QStringLiteral("votes"),
             item.totalVotes ? formatVotes(*item.totalVotes) + QStringLiteral(" votes") : QString()},
            {QStringLiteral("posters"), posters}};
}

#include "moc_franchise_card_metrics.cpp"
