/*
 * Builds a user from the service's JSON, tolerating absent or oddly typed fields, and derives the
 * texts and the admin flag from it. fromJson() fills a default-constructed user, so a field it
 * cannot read keeps a usable default. The remaining methods only read the user; copyWith() returns
 * an altered copy.
 */
#include "core/session/auth_user.h"

#include "core/utils/format.h"

#include <QDateTime>

namespace {

// Lets an id be a number as well as a string: 42 becomes "42", and null becomes an empty text.
QString anyAsText(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return toQString(value);
    return QString::fromUtf8(dumpJson(value));
}

} // namespace

AuthUser AuthUser::fromJson(const Json &json)
{
    AuthUser user;
    user.id = anyAsText(jsonAt(json, "id"));
    // The order of the keys is the order of preference, so a display name stands in for a missing
    // name before the plain username does.
    if (auto name = jsonTextOf(jsonFirstPresent(json, {"name", "displayUsername", "username"}), "name"))
        user.name = *name;
    if (auto username = jsonTextOf(jsonFirstPresent(json, {"username", "displayUsername"}), "username"))
        user.username = *username;
    user.email = jsonOptionalText(json, "email");
    user.image = jsonOptionalText(json, "image");
    user.gender = jsonOptionalText(json, "gender");
    if (const Json &role = jsonAt(json, "role"); role.is_string())
        user.role = toQString(role);
    user.isPremium = jsonBool(json, "isPremium", false);
    // Unlike isPremium, this falls back to true: an answer that does not mention verification is
    // not taken as unverified.
    user.emailVerified = jsonBool(json, "emailVerified", true);
    user.createdAt = jsonOptionalText(json, "createdAt");
    user.trailerAutoplay = jsonBool(json, "trailerAutoplay", true);
    // The privacy fields pass their current value as the fallback, which keeps the defaults in the
    // type's declaration alone.
    user.privacyWatched = jsonText(json, "privacyWatched", user.privacyWatched);
    user.privacyReviews = jsonText(json, "privacyReviews", user.privacyReviews);
    user.privacyWatchlist = jsonText(json, "privacyWatchlist", user.privacyWatchlist);
    user.privacyLikes = jsonText(json, "privacyLikes", user.privacyLikes);
    return user;
}

QString AuthUser::initial() const
{
    return displayInitial(name);
}

// A username "ana" gives "@ana"; without a username the name is shown with no sign in front.
QString AuthUser::handle() const
{
    return username ? QStringLiteral("@") + *username : name;
}

std::optional<QString> AuthUser::memberSinceLabel() const
{
    return createdAt ? longMonthYearLabel(*createdAt) : std::nullopt;
}

bool AuthUser::isAdmin() const
{
    if (!role)
        return false;
    // The role may be a comma-separated list, compared part by part without regard to case or
    // outer spaces: "user, Admin" matches, "administrator" does not.
    const auto parts = role->split(QLatin1Char(','));
    for (const QString &part : parts)
        if (part.trimmed().toLower() == QLatin1String("admin"))
            return true;
    return false;
}

// An unset change means "leave as it is", so a caller passes only what was edited, and a setting
// changed to false still counts as set.
AuthUser AuthUser::copyWith(const Changes &changes) const
{
    AuthUser copy = *this;
    if (changes.trailerAutoplay)
        copy.trailerAutoplay = *changes.trailerAutoplay;
    if (changes.privacyWatched)
        copy.privacyWatched = *changes.privacyWatched;
    if (changes.privacyReviews)
        copy.privacyReviews = *changes.privacyReviews;
    if (changes.privacyWatchlist)
        copy.privacyWatchlist = *changes.privacyWatchlist;
    if (changes.privacyLikes)
        copy.privacyLikes = *changes.privacyLikes;
    return copy;
}

#include "moc_auth_user.cpp"
