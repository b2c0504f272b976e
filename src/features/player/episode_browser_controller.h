#pragma once

#include "features/player/data/episode_meta.h"
#include "features/player/episode_browser.h"
#include "features/player/episode_downloads.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ContinueWatching;
class QJSEngine;
class QQmlEngine;
class EpisodeMetaResolver;

// The episode browser's state: the season shown, its episodes (none while they load), the
// metadata gathered so far and the season the list last jumped to the playing card for. Every
// answer that arrives for another season than the one shown, or after the browser went, is
// dropped.
class EpisodeBrowserController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showEpisodeBrowser")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString shownKey READ shownKey NOTIFY shownKeyChanged)
    Q_PROPERTY(QString seasonChip READ seasonChip NOTIFY shownKeyChanged)
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY shownKeyChanged)
    Q_PROPERTY(bool multiSeason READ multiSeason CONSTANT)
    // "loading", "error", "empty" or "ready".
    Q_PROPERTY(QString pane READ pane NOTIFY paneChanged)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)

public:
    struct Setup {
        SeriesCatalogue catalogue;
        qint64 contentId = 0;
        EpisodeSeasonLoader loadSeason;
        int playingIndex = 0;
        QString playingSeasonKey;
        QString seasonKey;
        QString title;
        // Where the browser was opened from: the season overlay goes on the same navigator.
        QPointer<QQuickItem> opener{};
    };

    EpisodeBrowserController(Setup setup, EpisodeMetaResolver &resolver, ContinueWatching *continueWatching,
                             QObject *parent = nullptr);

    // Loads the first season and its metadata.
    void open();

    QString title() const { return m_setup.title; }
    QString shownKey() const { return m_shownKey; }
    QString seasonChip() const;
    QVariantList seasons() const;
    bool multiSeason() const;
    QString pane() const;
    QVariantList cards() const { return m_cards; }
    int columns() const { return m_columns; }
    void setColumns(int columns);

    const std::optional<QList<StreamEpisode>> &episodes() const { return m_episodes; }
    const EpisodeMetaMap &meta() const { return m_meta; }
    const std::optional<QString> &scrolledFor() const { return m_scrolledFor; }
    std::optional<qint64> shownSeason() const;

    // A rail row or an overlay pick: the same kind of copy of that season, or the variant itself
    // when it has no number. The season shown already reloads nothing.
    Q_INVOKABLE void showSeason(const QString &variantKey);
    void showVariant(const SeasonVariant &variant);
    // The narrow layout's season chip: the season overlay, with two seasons or more.
    Q_INVOKABLE void pickSeason();
    // What a card closes the browser with.
    Q_INVOKABLE QVariantMap pickOf(int index) const;
    // The offset of the playing card's row (grid) or place (row), before clamping.
    Q_INVOKABLE double playingOffset(bool wide) const;
    std::optional<EpisodeDownloadRequest> downloadRequestFor(int index) const;

signals:
    void shownKeyChanged();
    void paneChanged();
    void cardsChanged();
    void columnsChanged();
    // The list may jump to the playing card once it has laid out the season under key.
    void scrollToPlaying(const QString &key);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadMeta();
    QCoro::Task<void> pickSeasonFrom();
    void scrollToPlayingFor(const QString &key, qsizetype count);
    void rebuildCards();

    Setup m_setup;
    EpisodeMetaResolver &m_resolver;
    QPointer<ContinueWatching> m_continueWatching;
    QString m_shownKey;
    std::optional<QList<StreamEpisode>> m_episodes;
    bool m_failed = false;
    EpisodeMetaMap m_meta;
    std::optional<QString> m_scrolledFor;
    int m_columns = 1;
    QVariantList m_cards;
};

// What the browser's views ask of it without a browser at hand.
class EpisodeBrowserLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static EpisodeBrowserLook *create(QQmlEngine *, QJSEngine *);
    // The browser's own faces: headings and body texts of the app's scale in "RobotoMono".
    Q_INVOKABLE static QFont monoHead(double size, int weight = 600, double letterSpacing = -0.2);
    Q_INVOKABLE static QFont monoBody(double size);
    Q_INVOKABLE static int gridColumns(double width);

private:
    EpisodeBrowserLook() = default;
};

// A card's download button: busy while it asks and starts, done once a download was queued. It
// lives as long as the card's view, and so does its done state.
class EpisodeDownloadAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    // Where the error message shows.
    Q_PROPERTY(QQuickItem *view MEMBER m_view)

public:
    using QObject::QObject;
    bool busy() const { return m_busy; }
    bool done() const { return m_done; }
    // Does nothing while busy or done.
    Q_INVOKABLE void start(EpisodeBrowserController *browser, int index);

signals:
    void changed();

private:
    QCoro::Task<void> run(EpisodeDownloadRequest request);

    QPointer<QQuickItem> m_view;
    bool m_busy = false;
    bool m_done = false;
};
