#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/own_lists_api.h"
#include "features/me/data/me_api.h"
#include "features/profile/own_counters.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class ApiClient;
class AuthService;
class InteractionEvents;
class InteractionsStore;

// One page of own lists as the Me screen hands it on: a new object for every load, so the
// preview can tell a fresh page from the one it already adopted.
using SharedListsPage = std::shared_ptr<const MyListsPage>;
Q_DECLARE_METATYPE(SharedListsPage)

// What the Me screen's library shows, held until its own screen holds it: the statistics (for
// the counts), the first page of own lists and the recently watched titles, loaded for whoever
// is signed in and dropped at every sign-in change, and the viewer's marks since the last
// statistics as optimistic deltas, folded away when fresh statistics count them.
class MeLibrarySource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool statsLoaded READ statsLoaded NOTIFY countsChanged)
    Q_PROPERTY(double watchlistCount READ watchlistCount NOTIFY countsChanged)
    Q_PROPERTY(double watchedCount READ watchedCount NOTIFY countsChanged)
    Q_PROPERTY(double likedCount READ likedCount NOTIFY countsChanged)
    Q_PROPERTY(double watchedThisYearCount READ watchedThisYearCount NOTIFY countsChanged)
    Q_PROPERTY(double savedLists READ savedLists NOTIFY countsChanged)
    Q_PROPERTY(double savedFranchises READ savedFranchises NOTIFY countsChanged)
    // null while loading; else a SharedListsPage.
    Q_PROPERTY(QVariant lists READ lists NOTIFY listsChanged)
    // null while loading; else the titles as {contentId, title, poster, contentType}.
    Q_PROPERTY(QVariant recent READ recent NOTIFY recentChanged)

public:
    struct Services {
        ApiClient *client;
        AuthService *auth;
        InteractionsStore *interactions;
        InteractionEvents *events;
    };

    explicit MeLibrarySource(QObject *parent = nullptr);
    MeLibrarySource(Services services, QObject *parent = nullptr);

    bool statsLoaded() const { return m_stats.has_value(); }
    double watchlistCount() const { return double(shownCount(Interaction::watchlist)); }
    double watchedCount() const { return double(shownCount(Interaction::watched)); }
    double likedCount() const { return double(shownCount(Interaction::liked)); }
    double watchedThisYearCount() const;
    double savedLists() const { return m_stats ? double(m_stats->savedLists) : 0; }
    double savedFranchises() const { return m_stats ? double(m_stats->savedFranchises) : 0; }
    qint64 shownCount(Interaction kind) const;
    const std::optional<MeStats> &stats() const { return m_stats; }

    QVariant lists() const;
    QVariant recent() const;
    const SharedListsPage &listsPage() const { return m_lists; }

    // The three loads, started together when someone is signed in; nothing is awaited.
    Q_INVOKABLE void reload();

signals:
    void countsChanged();
    void listsChanged();
    void recentChanged();

private:
    void onAuth();
    void onInteraction();
    QCoro::Task<void> reloadStats();
    QCoro::Task<void> loadLists();
    QCoro::Task<void> loadRecent();

    Services m_services;
    std::optional<MeStats> m_stats;
    SharedListsPage m_lists;
    std::optional<QList<ApiContent>> m_recent;
    OwnCounters m_counters;
    // Raised at every sign-in change: a list or recent answer for an earlier viewer is dropped.
    int m_viewer = 0;
};
