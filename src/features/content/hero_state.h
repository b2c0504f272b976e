#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class UrlOpener;
class WebView2;

// What the hero of a title page shows, from what it knows.
enum class HeroShows { Backdrop, Trailer, PlayButton, ExternalButton };
struct HeroFacts {
    bool hasVideo = false;              // the trailer link names a YouTube video
    std::optional<bool> webView2;       // the web view can come up here; none until the probe answers
    bool playHere = false;              // autoplay decided so, or the viewer pressed "Play trailer"
    bool waitingForSignIn = false;      // the autoplay decision waits for the sign-in restore
};
HeroShows heroShows(const HeroFacts &facts);
QString heroShowsName(HeroShows shows);

// The viewer's sign-in as the hero needs it: whether the restore at start-up still runs, and
// whether trailers start by themselves (yes when nobody is signed in).
class HeroSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool restoring() const = 0;
    virtual bool autoplay() const = 0;
    // The sign-in service's own (AuthService).
    static HeroSession &signIn();

signals:
    void changed();
};

// The hero's state: the probe's answer, the autoplay decision (waiting for the sign-in restore
// when it still runs), whether the trailer's page has loaded, the sound, the fall-back to the
// browser when the web view does not come up, and opening the watch page outside.
class HeroState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString youTubeId READ youTubeId WRITE setYouTubeId NOTIFY changed)
    // Where the snack of a failed "Trailer on YouTube" shows.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY changed)
    // "backdrop", "trailer", "playButton" or "externalButton".
    Q_PROPERTY(QString shows READ showsName NOTIFY changed)
    Q_PROPERTY(bool playing READ windowsPlaying NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)

public:
    explicit HeroState(QObject *parent = nullptr);

    // Seams for tests; null restores the program's own.
    static void useProbe(WebView2 *probe);
    static void useSession(HeroSession *session);
    static void useUrlOpener(UrlOpener *opener);

    QString youTubeId() const { return m_youTubeId; }
    void setYouTubeId(const QString &id);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    HeroShows shows() const;
    QString showsName() const { return heroShowsName(shows()); }
    std::optional<bool> webView2() const { return m_webView2; }
    bool playHere() const { return m_playHere; }
    bool windowsPlaying() const { return m_windowsPlaying; }
    bool muted() const { return m_muted; }
    bool waitingForSignIn() const { return m_listening; }

    // The hero's set-up, when it is first shown.
    Q_INVOKABLE void start();
    // "Play trailer".
    Q_INVOKABLE void playTrailer();
    Q_INVOKABLE void toggleMute();
    // The trailer's page has loaded.
    Q_INVOKABLE void onTrailerPlaying();
    Q_INVOKABLE void onWindowsTrailerUnavailable();
    // "Trailer on YouTube": the watch page in the browser, or a snack when none answers.
    Q_INVOKABLE void openInBrowser();

signals:
    void changed();

private:
    bool autoplay() const;
    QCoro::Task<void> askTheMachine();
    void onSession();

    QString m_youTubeId;
    QPointer<QQuickItem> m_view;
    bool m_started = false;
    std::optional<bool> m_webView2;
    bool m_playHere = false;
    bool m_windowsPlaying = false;
    bool m_muted = true;
    bool m_listening = false;
    QMetaObject::Connection m_sessionLink;
};
