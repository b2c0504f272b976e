/*
 * Computes sizes and short texts for the trending pages and cards. The static functions hold the
 * arithmetic, and the invokable methods of two shared singletons pass calls from QML on to them.
 */
#include "features/home/trending_metrics.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

TrendingHeroMetrics *TrendingHeroMetrics::create(QQmlEngine *, QJSEngine *)
{
    static auto *metrics = new TrendingHeroMetrics();
    QJSEngine::setObjectOwnership(metrics, QJSEngine::CppOwnership);
    return metrics;
}

double TrendingHeroMetrics::heightFor(double width, double viewHeight)
{
    const double upper = std::min(viewHeight * 0.72, 620.0);
    // std::clamp needs a low bound that is not above the high one, so a short window returns
    // early: a height of 400 gives only 288. The negated test also catches NaN.
    if (!(upper > 320))
        return 320;
    return std::clamp(width * 9 / 16, 320.0, upper);
}

double TrendingHeroMetrics::pictureWidthFor(double pageWidth, double devicePixelRatio)
{
    // As QML's Math.round rounds, half up.
    return std::floor(pageWidth + 0.5) / devicePixelRatio;
}

QList<ApiContent> TrendingHeroMetrics::pagesOf(const QList<ApiContent> &titles)
{
    // A list shorter than the limit is returned whole.
    return titles.mid(0, kMaxPages);
}

bool TrendingHeroMetrics::sameIds(const QList<ApiContent> &a, const QList<ApiContent> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ApiContent &x, const ApiContent &y) { return x.contentId == y.contentId; });
}

QString TrendingHeroMetrics::ratingText(double rating) const
{
    return QString::number(rating, 'f', 1);
}

TrendingCardMetrics *TrendingCardMetrics::create(QQmlEngine *, QJSEngine *)
{
    static auto *metrics = new TrendingCardMetrics();
    QJSEngine::setObjectOwnership(metrics, QJSEngine::CppOwnership);
    return metrics;
}

double TrendingCardMetrics::heroWidthFor(double availableWidth)
{
    // An available width of 800 gives 768 * 0.54 = 414.72.
    return std::clamp((availableWidth - 32) * 0.54, 280.0, 533.2);
}

int TrendingCardMetrics::decodeWidthFor(double width, double devicePixelRatio)
{
    // A card no wider than its frame has no picture width left, so the result is held at 1 or
    // more. Width 300 at ratio 1.5 gives 282 * 1.5 = 423.
    return std::max(1, int(std::lround(pictureWidthFor(width) * devicePixelRatio)));
}

QString TrendingCardMetrics::ratingLine(double rating, int year)
{
    return QString::number(rating, 'f', 1) + QStringLiteral(" · ") + QString::number(year);
}

#include "moc_trending_metrics.cpp"
