#pragma once

#include "features/me/data/me_api.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class Clock;
class QQuickItem;

// The state of one visit to the Stats tab: the milestones it loads once on its own, how many
// rings show, which people cards are expanded, and the cards computed from the statistics record
// the Me screen hands in. A new record redraws the cards and keeps the rest; a fresh visit is a
// fresh controller.
class MeStatsTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A MeStats, or null until the Me screen has a first result.
    Q_PROPERTY(QVariant stats READ statsVariant WRITE setStatsVariant NOTIFY statsChanged)
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY statsChanged)
    // Whether start() has asked for the milestones: placeholders before it would be made for nothing.
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(bool milestonesLoaded READ milestonesLoaded NOTIFY milestonesChanged)
    Q_PROPERTY(bool milestonesFailed READ milestonesFailed NOTIFY milestonesChanged)
    Q_PROPERTY(QVariantList shownMilestones READ shownMilestones NOTIFY milestonesChanged)
    Q_PROPERTY(QString milestonesButton READ milestonesButton NOTIFY milestonesChanged)
    Q_PROPERTY(bool castExpanded READ castExpanded NOTIFY peopleChanged)
    Q_PROPERTY(bool directorsExpanded READ directorsExpanded NOTIFY peopleChanged)
    Q_PROPERTY(QVariantList cast READ cast NOTIFY peopleChanged)
    Q_PROPERTY(QVariantList directors READ directors NOTIFY peopleChanged)
    Q_PROPERTY(QString castButton READ castButton NOTIFY peopleChanged)
    Q_PROPERTY(QString directorsButton READ directorsButton NOTIFY peopleChanged)
    Q_PROPERTY(bool hasRatings READ hasRatings NOTIFY statsChanged)
    Q_PROPERTY(QString ratingAverage READ ratingAverage NOTIFY statsChanged)
    Q_PROPERTY(QString ratingCount READ ratingCount NOTIFY statsChanged)
    Q_PROPERTY(QVariantList ratingColumns READ ratingColumnsList NOTIFY statsChanged)
    Q_PROPERTY(QVariantList rhythm READ rhythm NOTIFY statsChanged)
    Q_PROPERTY(QVariantList genres READ genres NOTIFY statsChanged)
    Q_PROPERTY(QVariantList countries READ countries NOTIFY statsChanged)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY statsChanged)
    Q_PROPERTY(QVariantList whatYouWatch READ whatYouWatch NOTIFY statsChanged)
    Q_PROPERTY(QVariantList decades READ decades NOTIFY statsChanged)
    Q_PROPERTY(QVariantList week READ week NOTIFY statsChanged)
    Q_PROPERTY(QVariantList watchlistGrowth READ watchlistGrowth NOTIFY statsChanged)
    Q_PROPERTY(QVariantList tasteTags READ tasteTags NOTIFY statsChanged)
    Q_PROPERTY(QVariantList topTags READ topTags NOTIFY statsChanged)

public:
    static constexpr int kRingsStep = 6;

    explicit MeStatsTabController(QObject *parent = nullptr);
    // For tests: their own client and clock.
    MeStatsTabController(ApiClient &client, Clock &clock, QObject *parent = nullptr);

    const std::optional<MeStats> &stats() const { return m_stats; }
    void setStats(std::optional<MeStats> stats);
    QVariant statsVariant() const;
    void setStatsVariant(const QVariant &stats);
    bool hasStats() const { return m_stats.has_value(); }

    // The milestones load once; an answer after the controller has gone is dropped.
    Q_INVOKABLE void start();
    bool started() const { return m_started; }
    const std::optional<QList<Milestone>> &milestones() const { return m_milestones; }
    bool milestonesLoaded() const { return m_milestones.has_value(); }
    bool milestonesFailed() const { return m_milestonesFailed; }
    int shown() const { return m_shown; }
    QVariantList shownMilestones() const;
    QString milestonesButton() const;
    // What the milestones' button does: six more, or back to six.
    Q_INVOKABLE void milestonesButtonTapped();

    bool castExpanded() const { return m_castExpanded; }
    bool directorsExpanded() const { return m_directorsExpanded; }
    QVariantList cast() const;
    QVariantList directors() const;
    QString castButton() const;
    QString directorsButton() const;
    Q_INVOKABLE void toggleCast();
    Q_INVOKABLE void toggleDirectors();

    bool hasRatings() const { return m_stats && m_stats->ratingsCount != 0; }
    QString ratingAverage() const;
    QString ratingCount() const;
    QVariantList ratingColumnsList() const;
    QVariantList rhythm() const;
    QVariantList genres() const;
    QVariantList countries() const;
    QVariantList languages() const;
    QVariantList whatYouWatch() const;
    QVariantList decades() const;
    QVariantList week() const;
    QVariantList watchlistGrowth() const;
    QVariantList tasteTags() const;
    QVariantList topTags() const;

    // The milestone of the shown ring at index; the person by id.
    Q_INVOKABLE void openMilestoneAt(QQuickItem *context, int index) const;
    Q_INVOKABLE void openPersonOf(QQuickItem *context, double id, const QString &name, const QString &photo) const;

signals:
    void statsChanged();
    void startedChanged();
    void milestonesChanged();
    void peopleChanged();

private:
    QCoro::Task<void> loadMilestones();
    const MeStats &record() const { return m_stats ? *m_stats : MeStats::zero(); }

    ApiClient &m_client;
    Clock &m_clock;
    std::optional<MeStats> m_stats;
    std::optional<QList<Milestone>> m_milestones;
    bool m_milestonesFailed = false;
    bool m_started = false;
    int m_shown = kRingsStep;
    bool m_castExpanded = false;
    bool m_directorsExpanded = false;
};
