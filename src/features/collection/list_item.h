#pragma once

#include "core/catalogue/list_records.h"
#include "core/catalogue/own_lists_api.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A user list as its card shows it, whichever source it came from: the public index, a public
// profile or the viewer's own lists.
struct ListItem
{
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    qint64 itemCount = 0;
    QString owner; // the owner's handle; "" for the viewer's own lists
    std::optional<QString> ownerName;
    std::optional<QString> ownerImage;
    qint64 saves = 0;
    qint64 score = 0;
    int myVote = 0; // 1 up, -1 down, 0 none
    std::optional<QString> editedLabel;
    QStringList posters; // CDN poster keys or whole addresses, in the service's order
    std::optional<qint64> watchedCount;

    // The public index: the listing carries no vote of the viewer.
    static ListItem fromIndex(const ApiList &list);
    // A public profile: as the index, without a watched count.
    static ListItem fromProfile(const ApiList &list);
    static ListItem fromMyList(const MyList &list);

    // An omitted value keeps the old one.
    ListItem copyWith(std::optional<qint64> score = std::nullopt, std::optional<int> myVote = std::nullopt,
                      std::optional<qint64> watchedCount = std::nullopt) const;

    // The trimmed display name when it has text, else the handle.
    QString displayName() const;
    // "12 Contents", "1 Content", "Last Edited: Mar 5, 2024 • 12 Contents".
    QString metaLine() const;
    // Keys become the CDN's poster address; whole addresses stay as they are.
    QStringList posterUrls() const;
    // Runs of white space as one blank, trimmed; "" without a description.
    QString shownDescription() const;
    // The watched share in whole percent (halves up, held to 0..100); none without a watched
    // count or with no titles.
    std::optional<int> watchedPercent() const;

    // The card's and owner row's view of the record.
    QVariantMap toVariant() const;
};

// One poster of the card's fan, in percent of the collage's width, and its turn in degrees.
struct CollagePlace
{
    double left = 0;
    double width = 0;
    double angle = 0;
};

// The fan of n posters (2 to 5; fewer or more give none) standing on the collage's bottom edge.
QList<CollagePlace> collageLayout(int n);

// Optional texts as the views pass them: null for none.
QVariant variantOfText(const std::optional<QString> &text);
std::optional<QString> textOfVariant(const QVariant &value);

// The CDN's poster address of a key: the key is one encoded path segment.
QString posterAddressOfKey(const QString &key);
