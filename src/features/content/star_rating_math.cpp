/*
 * Turns rating values into star fills and pointer positions into ratings.
 */
#include "features/content/star_rating_math.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

StarRatingMath *StarRatingMath::create(QQmlEngine *, QJSEngine *)
{
    static auto *math = new StarRatingMath();
    QJSEngine::setObjectOwnership(math, QJSEngine::CppOwnership);
    return math;
}

double StarRatingMath::fill(double value, int star)
{
    // For 3.7, star 2 is full, star 3 half and star 4 empty.
    const double f = std::clamp(value - star, 0.0, 1.0);
    if (f >= 1)
        return 1;
    return f > 0 ? 0.5 : 0;
}

int StarRatingMath::ratingAt(double x, double width)
{
    if (!(width > 0))
        return 1;
    // At x 37 of 100 the rating is 4; the right edge would give 11 without the clamp.
    return std::clamp(int(std::floor(x / width * 10)) + 1, 1, 10);
}

#include "moc_star_rating_math.cpp"
