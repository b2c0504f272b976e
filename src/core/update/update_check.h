#pragma once

#include "core/update/update_info.h"

#include <QCoroTask>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class AppStorage;
class Clock;
class QJSEngine;
class QQmlEngine;
class SilentUpdate;
class UpdateDownload;

// Learns of newer builds from the update feed on the service's web site: at most once a day at
// launch, and on demand for the settings screen. A newer build is staged silently in the
// background, and offered (`available`) unless the viewer skipped it.
class UpdateCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(UpdateInfo available READ availableOrEmpty NOTIFY availableChanged)
    Q_PROPERTY(bool hasOffer READ hasOffer NOTIFY availableChanged)

public:
    static constexpr char kCheckedKey[] = "qn:update:checked:v1";
    static constexpr char kSkippedKey[] = "qn:update:skipped:v1";
    static constexpr char kPlatform[] = "windows";
    static constexpr char kFeedPath[] = "/app/version.json";
    static constexpr char kBetaFeedName[] = "version-beta.json";
    static constexpr qint64 kDailyMs = 86'400'000;

    struct Config {
        QUrl feedUrl; // the stable feed; the beta feed lies beside it
        // The feed is fetched with the platform's trust store; tests add their authority.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Whether the signed-in user is an admin; empty: nobody is.
        std::function<bool()> isAdmin;
        // Each of opening the connection, the answer's head and its body.
        std::chrono::milliseconds limit{10'000};
    };

    UpdateCheck(Config config, AppStorage &storage, Clock &clock, UpdateDownload &download,
                SilentUpdate &silent, QObject *parent = nullptr);
    ~UpdateCheck() override;

    // The process-wide check over the production storage, clock, download and stager.
    static UpdateCheck &instance();
    // Replaces what instance() and QML reach (tests); nullptr restores the production one.
    static void setInstance(UpdateCheck *check);
    static UpdateCheck *create(QQmlEngine *, QJSEngine *);

    // Fills the sign-in service's launch slot: its restore() then starts checkOnLaunch().
    static void installLaunchCheck(UpdateCheck &check);
    // What that slot holds: checkOnLaunch() of check while it exists.
    static std::function<void()> launchCheck(UpdateCheck &check);

    // HTTPS on the site's host with the feed path; a development origin override serves the
    // feed too, as the stand-in is one origin for everything.
    static QUrl productionFeedUrl();
    // The stable address with its last path segment replaced by "version-beta.json".
    static QUrl betaFeedUrlFor(const QUrl &stable);
    QUrl feedUrl() const { return m_config.feedUrl; }
    QUrl betaFeedUrl() const { return betaFeedUrlFor(m_config.feedUrl); }

    // The current offer; none until a launch check or reveal() publishes one.
    const std::optional<UpdateInfo> &available() const { return m_available; }
    bool hasOffer() const { return m_available.has_value(); }

    // None of these fails.
    QCoro::Task<void> checkOnLaunch();
    QCoro::Task<UpdateFetch> fetch();
    QCoro::Task<void> offer(UpdateInfo info);
    QCoro::Task<void> skip(qint64 code);
    QCoro::Task<void> unskip();
    // The settings screen's on-demand check found a build: forget a skip and offer it.
    QCoro::Task<void> reveal(UpdateInfo info);
    QCoro::Task<bool> isSkipped(qint64 code);
    QCoro::Task<bool> claimDailySlot();

    // The platform's entry of a feed document, or none; never throws.
    static std::optional<UpdateInfo> parse(const QString &text, const QString &platform);
    static QStringList splitNotes(const QString &notes) { return updatenotes::splitNotes(notes); }

    // The card's "Later": the offer goes for this run.
    Q_INVOKABLE void later() { setAvailable(std::nullopt); }

signals:
    void availableChanged();

private:
    UpdateInfo availableOrEmpty() const { return m_available.value_or(UpdateInfo{}); }
    void setAvailable(std::optional<UpdateInfo> info);
    static QCoro::Task<UpdateFetch> read(QUrl url, QSslConfiguration ssl, std::chrono::milliseconds limit);

    Config m_config;
    AppStorage &m_storage;
    Clock &m_clock;
    UpdateDownload &m_download;
    SilentUpdate &m_silent;
    std::optional<UpdateInfo> m_available;
};
