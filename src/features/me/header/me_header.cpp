/*
 * Turns the viewer's account and statistics into the texts, counts and link of the Me header, for
 * QML that passes both in as QVariant. No viewer data is kept between calls. A variant of another
 * type counts as unknown: it gives empty text, or no share sheet. The screen's local deltas are
 * added to the server's counts on the way to the six cells.
 */
#include "features/me/header/me_header.h"

#include "core/session/auth_user.h"
#include "core/site/site.h"
#include "features/content/sections/share_sheet.h"
#include "features/me/data/me_api.h"
#include "features/me/profile_edit/profile_edit_sheet.h"

#include <QJSEngine>
#include <QUrl>

#include <algorithm>

namespace {

constexpr qint64 kMostShown = qint64(1) << 31;

// A local delta can outrun the server's count, so the sum is held at both ends: a count of 3 with
// a delta of -5 gives 0, not -2.
qint64 clampedSum(qint64 server, qint64 local)
{
    return std::clamp(server + local, qint64(0), kMostShown);
}

// Borrows the record inside the variant instead of copying it, so the pointer is valid only while
// the caller's QVariant lives unchanged. The metatype must match exactly; otherwise the result is
// nullptr, which callers read as statistics unknown.
const MeStats *statsIn(const QVariant &stats)
{
    return stats.metaType() == QMetaType::fromType<MeStats>() ? static_cast<const MeStats *>(stats.constData())
                                                              : nullptr;
}

} // namespace

MeHeader *MeHeader::create(QQmlEngine *, QJSEngine *)
{
    static auto *header = new MeHeader;
    // The static pointer outlives any one engine, so the engine must not take ownership and delete
    // the object behind it.
    QJSEngine::setObjectOwnership(header, QJSEngine::CppOwnership);
    return header;
}

QString MeHeader::shareUrl(const AuthUser &user)
{
    const QString who = user.username && !user.username->isEmpty() ? *user.username : user.name;
    // Encoding covers the slash too: "a b/c" becomes a%20b%2Fc and stays one segment.
    return serviceOrigin() + QStringLiteral("/@") + QString::fromLatin1(QUrl::toPercentEncoding(who));
}

QString MeHeader::shareUrlOf(const QVariant &user)
{
    return user.canConvert<AuthUser>() ? shareUrl(user.value<AuthUser>()) : QString();
}

QVariantList MeHeader::cellsFor(const MeStats *stats, const QVariantMap &deltas, qint64 localWatched)
{
    const auto cell = [stats](const char *label, qint64 MeStats::*count, qint64 local) {
        return QVariantMap{{QStringLiteral("label"), QString::fromLatin1(label)},
                           {QStringLiteral("value"),
                            stats ? QString::number(clampedSum(stats->*count, local)) : QString()}};
    };
    // A missing key yields an invalid QVariant, whose toInt is 0, so absent deltas leave the count
    // as it is.
    const auto delta = [&deltas](const char *kind) { return qint64(deltas.value(QString::fromLatin1(kind)).toInt()); };
    return {cell("Watched", &MeStats::watched, delta("watched")),
            cell("This year", &MeStats::watchedThisYear, localWatched),
            cell("Watchlist", &MeStats::watchlist, delta("watchlist")),
            cell("Liked", &MeStats::liked, delta("liked")),
            cell("Lists", &MeStats::lists, 0),
            cell("Reviews", &MeStats::ratingsAndReviews, 0)};
}

QVariantList MeHeader::cells(const QVariant &stats, const QVariantMap &deltas, int localWatched)
{
    return cellsFor(statsIn(stats), deltas, localWatched);
}

QString MeHeader::memberSince(const QVariant &stats)
{
    const MeStats *record = statsIn(stats);
    const std::optional<QString> label = record ? record->memberSinceLabel() : std::nullopt;
    return label ? QStringLiteral("Member since ") + *label : QString();
}

void MeHeader::share(QQuickItem *context, const QVariant &user)
{
    if (!user.canConvert<AuthUser>())
        return;
    const AuthUser who = user.value<AuthUser>();
    showShareSheet(context, who.name, shareUrl(who)); // not awaited
}

void MeHeader::edit(QQuickItem *context)
{
    showProfileEditSheet(context); // not awaited
}

#include "moc_me_header.cpp"
