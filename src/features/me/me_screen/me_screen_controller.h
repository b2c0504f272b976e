#pragma once

#include "core/catalogue/api_content.h"
#include "features/me/data/me_api.h"
#include "features/me/library/shared_lists_page.h"
#include "features/profile/own_counters.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;
class InteractionEvents;
class InteractionsStore;

// The state of the Me screen, shared by its header and its tabs: the viewer's statistics, the
// first page of own lists and the recently watched titles, loaded for whoever is signed in and
// dropped at every sign-in change, and the viewer's marks since the last statistics as
// optimistic deltas, folded away when fresh statistics count them. The selected tab outlives
// reloads and sign-in changes.
class MeScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "library", "stats", "subscription" or "settings".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    // A MeStats, or null until the first statistics (or their failure) arrived.
    Q_PROPERTY(QVariant stats READ statsVariant NOTIFY countsChanged)
    // {"watched", "watchlist", "liked"} -> the optimistic change not yet in the statistics.
    Q_PROPERTY(QVariantMap deltas READ deltasMap NOTIFY countsChanged)
    // Titles marked watched here since the statistics were asked for (the this-year count).
    Q_PROPERTY(int localWatched READ localWatched NOTIFY countsChanged)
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

    explicit MeScreenController(QObject *parent = nullptr);
    MeScreenController(Services services, QObject *parent = nullptr);

    static bool isTab(const QString &tab);
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);

    QVariant statsVariant() const;
    QVariantMap deltasMap() const;
    int localWatched() const { return int(m_counters.watchedIdCount()); }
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

    // The three loads, started together when someone is signed in; nothing is awaited, so a
    // pull's indicator closes at once.
    Q_INVOKABLE void refresh();

signals:
    void tabChanged();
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
    QString m_tab = QStringLiteral("library");
    std::optional<MeStats> m_stats;
    SharedListsPage m_lists;
    std::optional<QList<ApiContent>> m_recent;
    OwnCounters m_counters;
    // Raised at every sign-in change: any answer for an earlier viewer is dropped.
    int m_viewer = 0;
};
