#pragma once

#include "core/stream/stream_catalogue.h"
#include "features/player/data/episode_meta.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The state of a series' "Seasons & Episodes" section, for both its looks: the wide page's rail
// of picture cards with a season picker, and the narrow page's chips over rows (`compact`).
// It learns whether the viewer may stream only from the catalogue's answer (401/403: locked),
// opens on the season the viewer was watching, loads each season's episodes and metadata once,
// and lets one episode launch at a time through the page's play handler.
class EpisodeGuideController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 contentId READ contentId WRITE setContentId NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(int seasonCount READ seasonCount WRITE setSeasonCount NOTIFY inputsChanged)
    Q_PROPERTY(int episodeCount READ episodeCount WRITE setEpisodeCount NOTIFY inputsChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)

    // "" before the opening, then "loading", "premium", "locked", "empty" or "failed".
    Q_PROPERTY(QString view READ view NOTIFY stateChanged)
    Q_PROPERTY(QString countLabel READ countLabel NOTIFY inputsChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY stateChanged)
    // In "premium": "error" (the selected season's list failed), "loading", "empty" or "episodes".
    Q_PROPERTY(QString seasonPane READ seasonPane NOTIFY stateChanged)
    // Changes exactly when the shown pane is another one (the views cross-fade on it).
    Q_PROPERTY(QString paneKey READ paneKey NOTIFY stateChanged)
    Q_PROPERTY(int skeletonCount READ skeletonCount NOTIFY stateChanged)
    // The desktop picker: [{value, label}], empty when there is nothing to pick.
    Q_PROPERTY(QVariantList pickerOptions READ pickerOptions NOTIFY stateChanged)
    Q_PROPERTY(QString pickerSelected READ pickerSelected NOTIFY stateChanged)
    // The compact chips: labels, and the selected one (-1: none).
    Q_PROPERTY(QStringList chipLabels READ chipLabels NOTIFY stateChanged)
    Q_PROPERTY(int selectedChip READ selectedChip NOTIFY stateChanged)
    Q_PROPERTY(int lockedSeason READ lockedSeason NOTIFY stateChanged)
    Q_PROPERTY(bool lockedSeasonBare READ lockedSeasonBare NOTIFY stateChanged)
    Q_PROPERTY(bool lockedMetaPending READ lockedMetaPending NOTIFY stateChanged)
    // Cards or rows: {index, number, title, subtitle, image, progress (-1: none), busy}.
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY episodesChanged)
    Q_PROPERTY(QVariantList lockedEpisodes READ lockedEpisodes NOTIFY stateChanged)
    Q_PROPERTY(int openingIndex READ openingIndex NOTIFY stateChanged)
    Q_PROPERTY(bool launching READ launching NOTIFY episodesChanged)
    Q_PROPERTY(QString launchingKey READ launchingKey NOTIFY episodesChanged)

public:
    // Starts one episode; completes when the launch has settled.
    using PlayHandler = std::function<QCoro::Task<void>(QString seasonKey, int episodeIndex)>;

    explicit EpisodeGuideController(QObject *parent = nullptr);
    ~EpisodeGuideController() override;

    qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    int seasonCount() const { return m_seasonCount; }
    void setSeasonCount(int count);
    int episodeCount() const { return m_episodeCount; }
    void setEpisodeCount(int count);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    void setPlayHandler(PlayHandler handler) { m_play = std::move(handler); }

    QString view() const;
    QString countLabel() const;
    QString selectedKey() const { return m_selected.value_or(QString()); }
    QString seasonPane() const;
    QString paneKey() const;
    int skeletonCount() const;
    QVariantList pickerOptions() const;
    QString pickerSelected() const;
    QStringList chipLabels() const;
    int selectedChip() const;
    int lockedSeason() const { return m_lockedSeason; }
    bool lockedSeasonBare() const { return m_seasonsWithoutMeta.contains(m_lockedSeason); }
    bool lockedMetaPending() const;
    QVariantList episodes() const;
    QVariantList lockedEpisodes() const;
    int openingIndex() const;
    bool launching() const { return m_launching.has_value(); }
    QString launchingKey() const { return m_launching.value_or(QString()); }

    // Runs the opening once; later calls do nothing (Retry is `retry`).
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    // Asks again for the selected season's list after it failed.
    Q_INVOKABLE void retryEpisodes();
    // The desktop picker's choice: a variant key of the distinct seasons.
    Q_INVOKABLE void pickSeason(const QString &key);
    // A compact chip: its distinct season, always resolved to the best sibling.
    Q_INVOKABLE void pickChip(int index);
    Q_INVOKABLE void pickLockedSeason(const QString &value);
    // Plays the selected season's episode; ignored while a launch runs.
    Q_INVOKABLE void play(int index);

    // The launch itself; a failure of the handler reaches the caller after the busy mark clears.
    QCoro::Task<void> playEpisode(QString seasonKey, int index);

    // What the views read besides the lists.
    const std::optional<SeriesCatalogue> &catalogue() const { return m_catalogue; }
    const EpisodeMetaMap &metadata() const { return m_meta; }
    QList<int> lockedSeasons() const;
    bool hasEpisodeList(const QString &key) const { return m_lists.contains(key); }

signals:
    void inputsChanged();
    void stateChanged();
    void episodesChanged();

private:
    enum class View { None, Loading, Premium, Locked, Empty, Failed };

    QCoro::Task<void> openGuide();
    QCoro::Task<void> loadEpisodes(QString key);
    QCoro::Task<void> loadMeta(std::optional<qint64> season);
    std::optional<QString> openingSeasonKey(const SeriesCatalogue &catalogue) const;
    void select(const QString &key);
    std::optional<SeasonVariant> currentVariant() const;
    std::optional<EpisodeMeta> metaFor(const StreamEpisode &episode, int index) const;
    std::optional<double> progressFor(const QString &key, int index) const;
    QVariantMap card(int index, const StreamEpisode &episode) const;

    qint64 m_contentId = 0;
    QString m_title;
    int m_seasonCount = 0;
    int m_episodeCount = 0;
    bool m_compact = false;
    PlayHandler m_play;

    bool m_started = false;
    View m_view = View::None;
    std::optional<SeriesCatalogue> m_catalogue;
    std::optional<QString> m_selected;
    QHash<QString, QList<StreamEpisode>> m_lists;
    std::optional<QString> m_failedKey;
    int m_lockedSeason = 1;
    EpisodeMetaMap m_meta;
    QSet<qint64> m_requestedSeasons;
    QSet<qint64> m_seasonsWithoutMeta;
    std::optional<QString> m_launching;
};

// The rails' paging and progress arithmetic for the views.
class GuideGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static GuideGeometry *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static double pageTarget(double offset, double viewportWidth, double maxExtent, int direction);
    Q_INVOKABLE static double openingOffset(int index, double maxExtent);
    Q_INVOKABLE static QString progressMark(double progress);
    Q_INVOKABLE static double progressBarWidth(double progress, double width);

private:
    GuideGeometry() = default;
};
