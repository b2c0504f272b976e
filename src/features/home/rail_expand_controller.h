#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/home_records.h"
#include "features/collection/collection_filter_state.h"
#include "features/home/see_all_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSet>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

// What a "see all" page was opened with, as far as its rules care.
struct RailExpandConfig
{
    bool hasLoader = false;
    bool serverFiltered = false; // a watch-type slug
    bool clientFilters = false;
    bool withNote = false;
};

// The page's state; the page keeps one and replaces it on every change.
struct RailExpandState
{
    QList<ApiContent> items;
    QSet<qint64> seededIds;
    std::optional<qint64> total;
    bool error = false;
    WatchStatus status = WatchStatus::All;
    bool dimWatched = false;
    CollectionFilterState filters;
    bool listView = false;
    bool refetching = false;
};

// Everything the page shows that follows from its state.
struct RailExpandDerived
{
    bool clientFiltered = false;
    int shownCount = 0;
    bool firstLoad = false;
    bool sortChoiceShown = false;
    bool toolbarShown = false;
    bool sortedWithinNote = false;
    QString countText;  // "" while there are no items
    int watchedCount = 0;
    QList<ApiContent> visible;
    // "skeleton", "note", "rows", "grid" or "error".
    QString face;
    QString noteTitle;
    QString noteDetail;
};

RailExpandDerived deriveRailExpand(const RailExpandConfig &config, const RailExpandState &state,
                                   const std::function<bool(const ApiContent &)> &isWatched);

// The "see all" page of a home rail: the rail's titles at once, a fuller list behind them, and
// the sort, filters and watch status over them. Changes that reflow the page wait until its
// expand route has settled (`routeStatus`, as the navigator reports it); a route that goes away
// takes them with it.
class RailExpandController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The page, for messages.
    Q_PROPERTY(QQuickItem *view MEMBER m_view)
    Q_PROPERTY(QVariantList seed READ seed WRITE setSeed)
    Q_PROPERTY(QString heroScope MEMBER m_heroScope)
    // {kind: "watchType" | "latest" | "topRated", limit, slug | slice}; empty: none.
    Q_PROPERTY(QVariantMap loader MEMBER m_loader)
    Q_PROPERTY(QString slug MEMBER m_slug)
    Q_PROPERTY(bool clientFilters MEMBER m_clientFilters)
    Q_PROPERTY(bool withNote MEMBER m_withNote)
    // Navigator::RouteStatus of the page's expand route; -1 without one.
    Q_PROPERTY(int routeStatus READ routeStatus WRITE setRouteStatus)
    Q_PROPERTY(int debounceMs READ debounceMs WRITE setDebounceMs)

    Q_PROPERTY(SeeAllModel *titles READ titles CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool serverFiltered READ serverFiltered CONSTANT)
    Q_PROPERTY(bool clientFiltered READ clientFiltered NOTIFY changed)
    Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY changed)
    Q_PROPERTY(bool sortChoiceShown READ sortChoiceShown NOTIFY changed)
    Q_PROPERTY(bool toolbarShown READ toolbarShown NOTIFY changed)
    Q_PROPERTY(bool sortedWithinNote READ sortedWithinNote NOTIFY changed)
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(QString noteTitle READ noteTitle NOTIFY changed)
    Q_PROPERTY(QString noteDetail READ noteDetail NOTIFY changed)
    Q_PROPERTY(int watchedCount READ watchedCount NOTIFY changed)
    Q_PROPERTY(QVariantMap filters READ filters NOTIFY changed)
    Q_PROPERTY(QStringList genreNames READ genreNames NOTIFY genresChanged)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool dimWatched READ dimWatched NOTIFY changed)
    Q_PROPERTY(bool listView READ listView NOTIFY changed)
    Q_PROPERTY(bool refetching READ refetching NOTIFY changed)
    Q_PROPERTY(bool inFlight READ inFlight NOTIFY flightChanged)
    Q_PROPERTY(bool reversing READ reversing NOTIFY flightChanged)

public:
    static constexpr int kLimit = 48;
    using PageLoader = std::function<QCoro::Task<ApiPage>()>;

    explicit RailExpandController(QObject *parent = nullptr);
    ~RailExpandController() override;

    void classBegin() override {}
    void componentComplete() override;

    QVariantList seed() const { return m_seedMaps; }
    void setSeed(const QVariantList &seed);
    int routeStatus() const { return m_routeStatus; }
    void setRouteStatus(int status);
    int debounceMs() const { return m_debounce.interval(); }
    void setDebounceMs(int ms) { m_debounce.setInterval(ms); }
    // Replaces the loader the map names (tests gate it).
    void setPageLoader(PageLoader loader) { m_pageLoader = std::move(loader); }

    SeeAllModel *titles() { return &m_model; }
    const RailExpandState &state() const { return m_state; }
    const RailExpandDerived &derived() const { return m_derived; }
    int itemCount() const { return int(m_state.items.size()); }
    int shownCount() const { return m_derived.shownCount; }
    QString countText() const { return m_derived.countText; }
    bool serverFiltered() const { return !m_slug.isEmpty(); }
    bool clientFiltered() const { return m_derived.clientFiltered; }
    bool firstLoad() const { return m_derived.firstLoad; }
    bool sortChoiceShown() const { return m_derived.sortChoiceShown; }
    bool toolbarShown() const { return m_derived.toolbarShown; }
    bool sortedWithinNote() const { return m_derived.sortedWithinNote; }
    QString face() const { return m_derived.face; }
    QString noteTitle() const { return m_derived.noteTitle; }
    QString noteDetail() const { return m_derived.noteDetail; }
    int watchedCount() const { return m_derived.watchedCount; }
    QVariantMap filters() const { return m_state.filters.toMap(); }
    QStringList genreNames() const;
    QString status() const { return watchStatusKey(m_state.status); }
    bool dimWatched() const { return m_state.dimWatched; }
    bool listView() const { return m_state.listView; }
    bool refetching() const { return m_state.refetching; }
    bool inFlight() const { return m_inFlight; }
    bool reversing() const { return m_reversing; }

    // Every filter or sort change, from the toolbar or the sort choice.
    Q_INVOKABLE void setFilters(const QVariantMap &filters);
    void applyFilters(const CollectionFilterState &next);
    Q_INVOKABLE void pickSort(const QString &sort);
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void setDimWatched(bool dim);
    Q_INVOKABLE void setListView(bool listView);

signals:
    void changed();
    void genresChanged();
    void flightChanged();
    // A listing request went out (tests).
    void listingRequested();

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> loadGenres();
    QCoro::Task<void> refetchListing();
    QCoro::Task<ApiPage> runLoader();
    RailExpandConfig config() const;
    void applyWhenSettled(std::function<void()> action);
    void update(const std::function<void(RailExpandState &)> &change);
    void recompute();
    bool isWatched(const ApiContent &title) const;
    void landFlight();

    QPointer<QQuickItem> m_view;
    QVariantList m_seedMaps;
    QList<ApiContent> m_seed;
    QString m_heroScope;
    QVariantMap m_loader;
    QString m_slug;
    bool m_clientFilters = false;
    bool m_withNote = false;
    PageLoader m_pageLoader;

    RailExpandState m_state;
    RailExpandDerived m_derived;
    SeeAllModel m_model;
    QList<ApiGenre> m_genres;
    QTimer m_debounce;
    int m_listingGen = 0;
    std::optional<QString> m_lastQuery;
    bool m_inFlight = false;
    bool m_reversing = false;
    bool m_followRoute = false;
    int m_routeStatus = -1;
    std::vector<std::function<void()>> m_settleQueue;
    bool m_started = false;
};
