#pragma once

#include "core/catalogue/api_content.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

// A page that loads a collection's titles itself (a person's, a studio's or a list's page, which
// also shows the answer in its header) hands the collection screen one of these under "source".
class CollectionSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The collection as one page; failures reach the collection screen.
    virtual QCoro::Task<ApiPage> collectionPage() = 0;
};

// The owner of a collection that titles can be taken out of (a user's own list).
class CollectionRemover : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Takes the title out on the service: true on success, false on a refusal the owner has
    // already reported to the viewer.
    virtual QCoro::Task<bool> removeTitle(qint64 contentId) = 0;
};

// What a collection screen loads, from the map its opener describes it with ({kind, ...}; a
// pushed page's properties carry no C++ function):
//   {kind: "trending", window, slice, limit}    the trending rail's slice, "all" by default
//   {kind: "myInteraction", mark, limit?}       the viewer's watched, watchlist or liked titles
//   {kind: "person" | "studio", source}         the titles a CollectionSource loads
//   {kind: "list", source}                      a user list's titles, through its page
//   {kind: "milestone", key, source}            a milestone's titles (the source lives with the
//                                               viewer's statistics, which this area cannot link)
//   {kind: "franchise", key | source}           a franchise's titles by slug or id, or through
//                                               the franchise page's source
// An unknown kind or a missing source fails like a failed request.
QCoro::Task<ApiPage> runCollectionFetch(QVariantMap descriptor);
