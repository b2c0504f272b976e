/*
 * Turns list records from three sources into one value type and derives from it what a card draws.
 * The factories copy fields and leave out what their source lacks; the other methods compute
 * texts, poster addresses, progress and the poster fan without changing the item. toVariant()
 * gathers these results into one map for QML, and the text helpers at the top carry optional texts
 * into and out of such maps.
 */
#include "features/collection/list_item.h"

#include "core/utils/cdn.h"
#include "core/utils/format.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCollageMost = 5;
constexpr double kCollageWidest = 30;    // percent of the collage's width
constexpr double kCollageSpan = 92;      // what five posters span
constexpr double kCollageOverlap = 0.58; // the step between posters, in poster widths
constexpr double kCollageTurn = 1.4;     // degrees per place from the middle

} // namespace

QVariant variantOfText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// The reverse of variantOfText(): an invalid or null variant becomes no text, while an empty
// string stays a text.
std::optional<QString> textOfVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

ListItem ListItem::fromIndex(const ApiList &list)
{
    // Shares the profile mapping, so a field added there reaches both sources.
    ListItem item = fromProfile(list);
    item.watchedCount = list.watchedCount;
    return item;
}

ListItem ListItem::fromProfile(const ApiList &list)
{
    ListItem item;
    item.id = list.id;
    item.name = list.name;
    item.description = list.description;
    item.itemCount = list.itemCount;
    item.owner = list.owner;
    item.ownerName = list.ownerName;
    item.ownerImage = list.ownerImage;
    item.saves = list.saves;
    item.score = list.score;
    item.editedLabel = list.editedLabel();
    item.posters = list.previewPosters;
    return item;
}

ListItem ListItem::fromMyList(const MyList &list)
{
    // The owner, saves, score and watched count keep their defaults here, so the card has an empty
    // handle and no progress.
    ListItem item;
    item.id = list.id;
    item.name = list.name;
    item.description = list.description;
    item.itemCount = list.itemCount;
    item.editedLabel = list.editedLabel();
    item.posters = list.previewPosters;
    return item;
}

ListItem ListItem::copyWith(std::optional<qint64> newScore, std::optional<int> newVote,
                            std::optional<qint64> newWatched) const
{
    ListItem item = *this;
    // Presence is tested, not the value: a vote of 0 clears the vote, and a score of 0 is stored.
    // A watched count can be replaced but not taken away.
    if (newScore)
        item.score = *newScore;
    if (newVote)
        item.myVote = *newVote;
    if (newWatched)
        item.watchedCount = newWatched;
    return item;
}

QString ListItem::displayName() const
{
    const QString trimmed = ownerName ? ownerName->trimmed() : QString();
    // A name of blanks only counts as none.
    return trimmed.isEmpty() ? owner : trimmed;
}

QString ListItem::metaLine() const
{
    const QString count = QString::number(itemCount) + (itemCount == 1 ? QStringLiteral(" Content")
                                                                       : QStringLiteral(" Contents"));
    if (!editedLabel)
        return count;
    return QStringLiteral("Last Edited: ") + *editedLabel + QStringLiteral(" \u2022 ") + count;
}

QString posterAddressOfKey(const QString &key)
{
    // Percent-encoding also covers slashes, so a key "a/b" becomes "a%2Fb" and stays one path
    // segment.
    return QStringLiteral("https://") + cdnHost() + QStringLiteral("/poster/")
           + QString::fromLatin1(QUrl::toPercentEncoding(key)) + QStringLiteral(".jpeg");
}

QStringList ListItem::posterUrls() const
{
    QStringList urls;
    urls.reserve(posters.size());
    for (const QString &poster : posters)
        urls.append(poster.startsWith(QLatin1String("http")) ? poster : posterAddressOfKey(poster));
    return urls;
}

QString ListItem::shownDescription() const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (!description)
        return {};
    // Works on a copy, since replace() changes the string it is called on.
    return QString(*description).replace(blanks, QStringLiteral(" ")).trimmed();
}

std::optional<int> ListItem::watchedPercent() const
{
    // Rules out a division by zero as well as an unknown count.
    if (!watchedCount || itemCount <= 0)
        return std::nullopt;
    const double share = double(*watchedCount) / double(itemCount) * 100.0;
    // 1 of 8 gives 12.5, plus 0.5 and floored is 13; 9 of 8 gives 112.5 and is held to 100.
    return int(std::clamp(std::floor(share + 0.5), 0.0, 100.0));
}

QList<CollagePlace> collageLayout(int n)
{
    if (n < 2 || n > kCollageMost)
        return {};
    // The divisor is the fan's whole span in poster widths. Five posters give 92 / 3.32, about
    // 27.7 percent each; two to four would come out wider than 30 and are held to it.
    const double width = std::min(kCollageWidest, kCollageSpan / (kCollageOverlap * (n - 1) + 1));
    const double step = kCollageOverlap * width;
    // Centres the fan: two posters step by 17.4, span 47.4 and start at 26.3.
    const double start = (100 - ((n - 1) * step + width)) / 2;
    QList<CollagePlace> places;
    // Turns are symmetric about the middle: two posters get -0.7 and 0.7 degrees, five run from
    // -2.8 to 2.8.
    for (int i = 0; i < n; ++i)
        places.append({start + i * step, width, (i - (n - 1) / 2.0) * kCollageTurn});
    return places;
}

QVariantMap ListItem::toVariant() const
{
    const QStringList urls = posterUrls();
    const QStringList shown = urls.mid(0, kCollageMost);
    QVariantList fan;
    const QList<CollagePlace> places = collageLayout(int(shown.size()));
    // Loops over the places, not the posters: a single poster has no place, so the fan stays empty
    // and "singlePoster" carries its address instead.
    for (int i = 0; i < places.size(); ++i)
        fan.append(QVariantMap{{QStringLiteral("url"), shown[i]},
                               {QStringLiteral("left"), places[i].left},
                               {QStringLiteral("width"), places[i].width},
                               {QStringLiteral("angle"), places[i].angle}});
    // None becomes 0 in "progressPercent", so "hasProgress" is what tells an unknown share from a
    // real 0 percent.
    const std::optional<int> percent = watchedPercent();
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), variantOfText(description)},
            {QStringLiteral("shownDescription"), shownDescription()},
            {QStringLiteral("itemCount"), itemCount},
            {QStringLiteral("owner"), owner},
            {QStringLiteral("ownerName"), variantOfText(ownerName)},
            {QStringLiteral("ownerImage"), variantOfText(ownerImage)},
            {QStringLiteral("displayName"), displayName()},
            {QStringLiteral("displayInitial"), displayInitial(displayName())},
            {QStringLiteral("nameInitial"), displayInitial(name)},
            {QStringLiteral("saves"), saves},
            {QStringLiteral("savesText"), QString::number(saves) + (saves == 1 ? QStringLiteral(" save")
                                                                               : QStringLiteral(" saves"))},
            {QStringLiteral("score"), score},
            {QStringLiteral("myVote"), myVote},
            {QStringLiteral("metaLine"), metaLine()},
            {QStringLiteral("posterUrls"), urls},
            {QStringLiteral("singlePoster"), shown.size() == 1 ? shown.first() : QString()},
            {QStringLiteral("fan"), fan},
            {QStringLiteral("hasProgress"), percent.has_value()},
            {QStringLiteral("progressText"),
             watchedCount ? QString::number(*watchedCount) + QLatin1Char('/') + QString::number(itemCount)
                                + QStringLiteral(" watched")
                          : QString()},
            {QStringLiteral("progressPercent"), percent.value_or(0)}};
}
