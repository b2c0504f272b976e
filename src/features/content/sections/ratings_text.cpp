/*
 * Composes the captions of a ratings strip from values that QML passes in, leaving out what is
 * absent. It keeps no state beyond one shared instance.
 */
#include "features/content/sections/ratings_text.h"

#include "core/utils/format.h"

#include <QJSEngine>
#include <QStringList>

namespace {

bool present(const QVariant &v)
{
    // QML's undefined arrives as an invalid variant and null as a null one. Zero is neither, so 0
    // votes still yields "0 votes".
    return v.isValid() && !v.isNull();
}

} // namespace

RatingsText *RatingsText::create(QQmlEngine *, QJSEngine *)
{
    static auto *text = new RatingsText;
    QJSEngine::setObjectOwnership(text, QJSEngine::CppOwnership);
    return text;
}

QString RatingsText::summaryLine(const QVariant &meanRating, const QVariant &voters)
{
    QStringList parts;
    if (present(meanRating))
        parts << QStringLiteral("Mean rating ") + meanRating.toString() + QStringLiteral("/10");
    if (present(voters))
        parts << QStringLiteral("Aggregated from ") + formatCompact(voters.toLongLong())
                     + QStringLiteral(" voters across the web.");
    // The dot appears only between two parts; an empty list joins to an empty string.
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString RatingsText::votesLine(const QVariant &votes)
{
    if (!present(votes))
        return {};
    return formatThousands(votes.toLongLong()) + QStringLiteral(" votes");
}

#include "moc_ratings_text.cpp"
