#pragma once

#include "core/utils/owned_slot.h"
#include "features/content/data/detail_records.h"
#include "features/content/data/review_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of a title's detail page: four loads started side by side (detail, similar titles,
// the first review page with the viewer's own review, list membership), each section's loading,
// failed and loaded states kept apart, a section reloaded alone when the catalogue cache
// announces that its path changed, and the page's actions (retry, review paging and order, list
// membership, marks, streaming, sharing). Late answers for a page that is gone change nothing;
// review answers of an older load are dropped by the review generation.
class ContentDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 contentId READ contentId WRITE setContentId NOTIFY inputsChanged)
    Q_PROPERTY(QString titleHint READ titleHint WRITE setTitleHint NOTIFY inputsChanged)
    Q_PROPERTY(QString backdropHint READ backdropHint WRITE setBackdropHint NOTIFY inputsChanged)
    // Where messages, sheets and the player open from.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY inputsChanged)

    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QVariant detail READ detailValue NOTIFY detailChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY detailChanged)
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY detailChanged)
    Q_PROPERTY(QString trailerUrl READ trailerUrl NOTIFY detailChanged)
    // The YouTube video the trailer link names; empty when none.
    Q_PROPERTY(QString youTubeId READ youTubeId NOTIFY detailChanged)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY detailChanged)
    Q_PROPERTY(QString contentType READ contentType NOTIFY detailChanged)
    Q_PROPERTY(int seasonCount READ seasonCount NOTIFY detailChanged)
    Q_PROPERTY(int episodeCount READ episodeCount NOTIFY detailChanged)
    // [{text, pill, star}] of the meta row.
    Q_PROPERTY(QVariantList metaParts READ metaParts NOTIFY detailChanged)
    Q_PROPERTY(QVariantMap ratings READ ratings NOTIFY detailChanged)
    Q_PROPERTY(QString shareText READ shareText NOTIFY detailChanged)
    Q_PROPERTY(bool detailFailed READ detailFailed NOTIFY detailChanged)

    Q_PROPERTY(bool similarLoaded READ similarLoaded NOTIFY similarChanged)
    // [{title, posterUrl, contentId (0 when none), contentType, ratingText, year}]
    Q_PROPERTY(QVariantList similar READ similar NOTIFY similarChanged)

    Q_PROPERTY(bool reviewsLoaded READ reviewsLoaded NOTIFY reviewsChanged)
    // Told only when the list itself changes: a new list rebuilds the review cards (and their
    // open threads).
    Q_PROPERTY(QVariantList visibleReviews READ visibleReviews NOTIFY reviewListChanged)
    Q_PROPERTY(QVariant summary READ summary NOTIFY reviewsChanged)
    Q_PROPERTY(QVariantMap mine READ mine NOTIFY reviewsChanged)
    Q_PROPERTY(QString reviewSort READ reviewSortName NOTIFY reviewsChanged)
    Q_PROPERTY(bool reviewsShowMore READ reviewsShowMore NOTIFY reviewsChanged)
    Q_PROPERTY(bool loadingMoreReviews READ loadingMoreReviews NOTIFY reviewsChanged)
    Q_PROPERTY(bool reviewsJustExpanded READ reviewsJustExpanded NOTIFY reviewsChanged)
    Q_PROPERTY(QString reviewCountLabel READ reviewCountLabel NOTIFY reviewsChanged)

    Q_PROPERTY(bool streaming READ streaming NOTIFY actionsChanged)
    Q_PROPERTY(bool inAnyList READ inAnyList NOTIFY actionsChanged)

public:
    static constexpr int kCollapsedReviews = 5;

    // Warms the stream catalogue of a title (content id, is-series); filled by the player.
    using WarmStreamCatalogue = OwnedSlot<void(qint64, bool)>;
    static WarmStreamCatalogue &prefetchStreamCatalogue();

    explicit ContentDetailController(QObject *parent = nullptr);

    qint64 contentId() const { return m_contentId.value_or(0); }
    void setContentId(qint64 id);
    QString titleHint() const { return m_titleHint; }
    void setTitleHint(const QString &hint);
    QString backdropHint() const { return m_backdropHint; }
    void setBackdropHint(const QString &hint);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    bool hasDetail() const { return m_detail.has_value(); }
    const std::optional<ContentDetail> &detail() const { return m_detail; }
    QVariant detailValue() const;
    QString detailTitle() const;
    QString plot() const;
    QString backdropUrl() const;
    QString trailerUrl() const;
    QString youTubeId() const;
    bool isSeries() const;
    QString contentType() const;
    int seasonCount() const;
    int episodeCount() const;
    QVariantList metaParts() const;
    QVariantMap ratings() const;
    QString shareText() const;
    bool detailFailed() const { return !m_detail && m_detailError.has_value(); }

    bool similarLoaded() const { return m_similar.has_value(); }
    QVariantList similar() const;

    bool reviewsLoaded() const { return m_reviews.has_value(); }
    QVariantList visibleReviews() const;
    QVariant summary() const;
    QVariantMap mine() const;
    QString reviewSortName() const;
    ReviewSort reviewSort() const { return m_reviewSort; }
    bool reviewsShowMore() const;
    bool reviewsCollapsed() const;
    bool reviewsHasMore() const { return m_reviewsHasMore; }
    bool reviewsExpanded() const { return m_reviewsExpanded; }
    bool loadingMoreReviews() const { return m_loadingMoreReviews; }
    bool reviewsJustExpanded() const { return m_reviewsJustExpanded; }
    QString reviewCountLabel() const;
    const std::optional<QList<ReviewItem>> &reviews() const { return m_reviews; }
    int reviewsGeneration() const { return m_reviewsGen; }

    bool streaming() const { return m_streaming; }
    bool inAnyList() const { return m_inAnyList; }

    // Set-up when the page is first shown: starts the loads and follows catalogue updates.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retryDetail();
    Q_INVOKABLE void reloadReviews();
    // "top" or "newest".
    Q_INVOKABLE void setReviewSort(const QString &sort);
    Q_INVOKABLE void showMoreReviews();
    Q_INVOKABLE void clearJustExpanded();
    Q_INVOKABLE void editLists();
    Q_INVOKABLE void stream();
    Q_INVOKABLE void download();
    // kind: "watchlist", "watched" or "liked".
    Q_INVOKABLE void toggle(const QString &kind);
    // The Share tile: the platform's share of the title and its page's link.
    Q_INVOKABLE void share();

    // One episode of the episode guides; completes once the launch settled or ended.
    QCoro::Task<void> streamEpisode(QString seasonKey, int episodeIndex);
    // Gives an episode guide of this page its play action (streamEpisode).
    Q_INVOKABLE void attachGuide(QObject *guide);

    QCoro::Task<void> loadDetail(qint64 id);
    QCoro::Task<void> loadSimilar(qint64 id);
    QCoro::Task<void> loadReviews(qint64 id);
    QCoro::Task<void> loadMoreReviews(qint64 id);
    QCoro::Task<void> loadListMembership(qint64 id);
    QCoro::Task<void> editListsNow();
    QCoro::Task<void> streamNow();
    QCoro::Task<void> toggleNow(QString kind);

signals:
    void inputsChanged();
    void detailChanged();
    void similarChanged();
    void reviewsChanged();
    void reviewListChanged();
    void actionsChanged();

private:
    void load();
    void reviewListAndStateChanged();
    void onCatalogue(const QString &path);
    void warmStreamCatalogue();
    std::optional<qint64> pageId() const;
    QList<ReviewItem> mapReviews(const QList<ApiReview> &items, const MyReviewState &mine) const;
    void snack(const QString &title, const QString &detail, bool error);

    std::optional<qint64> m_contentId;
    QString m_titleHint;
    QString m_backdropHint;
    QPointer<QQuickItem> m_view;
    bool m_started = false;

    std::optional<ContentDetail> m_detail;
    std::optional<QString> m_detailError;
    std::optional<QList<SimilarItem>> m_similar;
    std::optional<QList<ReviewItem>> m_reviews;
    std::optional<RatingSummary> m_summary;
    MyReviewState m_myReview;
    ReviewSort m_reviewSort = ReviewSort::top;
    bool m_reviewsHasMore = false;
    bool m_loadingMoreReviews = false;
    bool m_reviewsExpanded = false;
    bool m_reviewsJustExpanded = false;
    int m_reviewsGen = 0;
    bool m_streaming = false;
    bool m_catalogueWarmed = false;
    bool m_inAnyList = false;
};
