#pragma once

#include "features/home/home_loaders.h"
#include "features/home/home_section_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of one home page: the last home answer, the viewer's recommendations, the type
// filter, how far the tail is revealed and when the page last refreshed, and what its rails
// open. HomeScreen lays it out; the sections keep their own state in the section model.
class HomeController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The page, for messages and as the opener's context.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(HomeSectionModel *sections READ sections CONSTANT)
    // "loading", "ready" or "failed".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY typeFilterChanged)
    Q_PROPERTY(int tailLimit READ tailLimit NOTIFY tailLimitChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // "loading", "lockedOut", "lockedBelow" or "ready".
    Q_PROPERTY(QString nextWatchView READ nextWatchViewName NOTIFY nextWatchChanged)
    Q_PROPERTY(bool recommendationsLoading READ recommendationsLoading NOTIFY nextWatchChanged)
    // How the page lays its first section out, as the page binds it: its width, the wide layout,
    // the page's pixel ratio and the one a NetImage's source reads. With them the first answer's
    // carousel picture is fetched before the page is built.
    Q_PROPERTY(double pageWidth MEMBER m_pageWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide MEMBER m_wide NOTIFY layoutChanged)
    Q_PROPERTY(double pageRatio MEMBER m_pageRatio NOTIFY layoutChanged)
    Q_PROPERTY(double sourceRatio MEMBER m_sourceRatio NOTIFY layoutChanged)
    // While the picture fetched ahead is on its way the page builds no sections below its first
    // screen: they would share the processor with it and with the first screen's frame.
    Q_PROPERTY(bool belowFoldHeld READ belowFoldHeld NOTIFY belowFoldHeldChanged)

public:
    static constexpr int kSeeAllLimit = 48;

    explicit HomeController(QObject *parent = nullptr);
    explicit HomeController(HomeLoaders loaders, QObject *parent = nullptr);
    ~HomeController() override;

    void classBegin() override {}
    void componentComplete() override { start(); }

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    HomeSectionModel *sections() { return &m_sections; }
    QString phase() const;
    QString typeFilter() const { return m_filter; }
    int tailLimit() const { return m_tailLimit; }
    bool refreshing() const { return m_refreshing; }
    NextWatchView nextWatchView() const;
    QString nextWatchViewName() const;
    bool recommendationsLoading() const { return m_recommendationsLoading; }
    bool belowFoldHeld() const { return m_belowFoldHeld; }
    const std::optional<HomeData> &homeData() const { return m_home; }
    const std::optional<NextWatchData> &recommendations() const { return m_recommendations; }

    // Loads the page and follows sign-in changes and catalogue refreshes; once.
    void start();

    Q_INVOKABLE void setTypeFilter(const QString &filter);
    Q_INVOKABLE void retry();
    // The carousel's first picture settled (or the carousel went): the page builds on below.
    Q_INVOKABLE void releaseBelowFold();
    // Pull-to-refresh; a second pull within 30 s of a successful one only says so.
    Q_INVOKABLE void refresh();
    // Four more tail rails while kept ones remain unplaced.
    Q_INVOKABLE void showMoreTail();
    // The page scrolled: within one viewport of the end, more tail.
    Q_INVOKABLE void scrolled(double pixels, double maxExtent, double viewport);
    // After a frame: a page that cannot scroll yet takes more tail.
    Q_INVOKABLE void filled(double maxExtent);

    // What the page's headings and cards open.
    Q_INVOKABLE void openTrending(QQuickItem *context);
    Q_INVOKABLE void openFranchises(QQuickItem *context);
    Q_INVOKABLE void openWatchedList(QQuickItem *context);
    Q_INVOKABLE void signIn(QQuickItem *context);
    // The header menu's choice: "browse" or "circles", in a plain page route.
    Q_INVOKABLE void openLibraryPage(QQuickItem *context, const QString &page);
    // The "see all" of a rail section.
    void openSeeAll(QQuickItem *context, HomeSection *section);

signals:
    void viewChanged();
    void layoutChanged();
    void belowFoldHeldChanged();
    void phaseChanged();
    void typeFilterChanged();
    void tailLimitChanged();
    void refreshingChanged();
    void nextWatchChanged();
    // The page should check after its next frame whether it can scroll yet.
    void fillRequested();
    // The sections were laid out anew (tests wait on it).
    void rebuilt();
    // Jump to the top without animation (a filter change).
    void scrollToTop();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadRecommendations();
    QCoro::Task<void> doRefresh();
    QCoro::Task<void> reconcile();
    void onAuth();
    void onCatalogue(const QString &path);
    void rebuild();
    void setHome(HomeData data);
    void openWatchType(QQuickItem *context, const QString &title, const QString &slug, const QString &scope,
                       const QList<ApiContent> &titles);
    void setRefreshing(bool refreshing);
    // The latest home request failed: the error face, unless home data is held.
    void failWithoutHome();
    // Hands the recommendations and the face to show to the next-watch section.
    void showNextWatch();
    // Starts loading the picture the page's top section will ask for first, while the page is
    // still being built.
    void fetchFirstPictureAhead();

    HomeLoaders m_loaders;
    QPointer<QQuickItem> m_view;
    HomeSectionModel m_sections;
    std::optional<HomeData> m_home;
    bool m_loadFailed = false;
    std::optional<NextWatchData> m_recommendations;
    bool m_recommendationsLoading = false;
    bool m_recommendationsFailed = false;
    // The sign-in session the held recommendations were asked in.
    int m_recommendationsSession = -1;
    QString m_filter = HomeFilter::all;
    int m_tailLimit = kHomeTailStep;
    std::optional<qint64> m_lastRefreshMs;
    bool m_refreshing = false;
    bool m_started = false;
    // Raised by each home request: only the latest request's answer is applied.
    int m_homeGeneration = 0;
    double m_pageWidth = 0;
    bool m_wide = false;
    double m_pageRatio = 0;
    double m_sourceRatio = 0;
    bool m_belowFoldHeld = false;
};
