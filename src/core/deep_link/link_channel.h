#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QLocalServer;

// Our side of the "quintaro/links" channel. The operating system hands a link to the program as
// a launch argument; a second launch forwards its link to the running instance over a local
// socket and exits, so there is one window per user. The socket lives in a folder only this
// user can enter, both ends check that the other is this user, and two launches at once settle
// through a lock file beside it.
class LinkChannel : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const std::optional<QString> &link)>;

    // serverName: the local socket of this user's instance, a path or a name (tests pass their
    // own); empty: no channel, every launch opens its own window.
    explicit LinkChannel(QString serverName, QObject *parent = nullptr);
    ~LinkChannel() override;

    static LinkChannel &instance();
    // The socket's path in this user's private folder: the session's runtime folder, else a
    // folder of ours in the temporary folder; empty when neither is private to this user (another
    // user made it first), and the program then runs without the channel.
    static QString defaultServerName();

    // The link the process was started with: the first argument that is an http(s) URL.
    static std::optional<QString> linkFromArguments(const QStringList &arguments);

    // True when this process is the running instance (it now listens for later launches);
    // false when another instance took the link, and this process should exit.
    bool claimInstance(const std::optional<QString> &launchLink);

    // "initial": the link the program was started with.
    std::optional<QString> initial() const { return m_initial; }

    // "link": later links are delivered here; an empty handler drops them.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    QString serverName() const { return m_serverName; }

signals:
    // Another launch reached this instance; the window comes to the front.
    void activated();

private:
    void onConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    std::optional<QString> m_initial;
    Handler m_handler;
};
