#include "core/deep_link/link_channel.h"

#include "core/site/site.h"
#include "core/utils/log.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A link is a line; anything longer than this is not one we would open.
constexpr qint64 kMaxLinkBytes = 4096;
constexpr int kForwardTimeoutMs = 1500;
constexpr int kReadTimeoutMs = 2000;

constexpr int kLockWaitMs = 3000;

// A folder only this user can enter: ours, not a link, no access for anybody else.
bool isPrivateFolder(const QString &path)
{
    struct stat st{};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    // The temporary folder is shared: a folder there that another user made first (or made
    // open to others) is not used, whatever is in it.
    const QString own = QDir::tempPath() + QStringLiteral("/quintaro-%1").arg(::geteuid());
    QDir().mkdir(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (isPrivateFolder(own))
        return own;
    qCWarning(lcStartup) << "links: no private folder for the single-instance socket; this launch runs alone";
    return {};
}

// The user on the other end of a local socket, where the system says.
std::optional<uid_t> peerUid(qintptr descriptor)
{
#ifdef SO_PEERCRED
    struct ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0)
        return credentials.uid;
#else
    Q_UNUSED(descriptor);
#endif
    return std::nullopt;
}

bool peerIsThisUser(qintptr descriptor)
{
    const auto uid = peerUid(descriptor);
    return uid && *uid == ::geteuid();
}

// QLocalServer puts a bare name in the temporary folder.
QString socketPath(const QString &serverName)
{
    return serverName.contains(QLatin1Char('/')) ? serverName : QDir::tempPath() + QLatin1Char('/') + serverName;
}

} // namespace

QString LinkChannel::defaultServerName()
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    QString name = folder + QStringLiteral("/quintaro-links");
    // A development run against another service (the stand-in of a test or a demo) is an
    // installation of its own: links of the real program never reach it, nor its links the real one.
    if (qEnvironmentVariableIsSet("QUINTARO_SERVICE_ORIGIN"))
        name += QLatin1Char('-') + QString::fromLatin1(QCryptographicHash::hash(serviceOrigin().toUtf8(),
                                                                                QCryptographicHash::Sha1)
                                                           .toHex()
                                                           .left(12));
    return name;
}

LinkChannel::LinkChannel(QString serverName, QObject *parent) : QObject(parent), m_serverName(std::move(serverName))
{
}

LinkChannel::~LinkChannel() = default;

LinkChannel &LinkChannel::instance()
{
    static auto *channel = new LinkChannel(defaultServerName());
    return *channel;
}

std::optional<QString> LinkChannel::linkFromArguments(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
            return arguments.at(i);
    }
    return std::nullopt;
}

bool LinkChannel::claimInstance(const std::optional<QString> &launchLink)
{
    m_initial = launchLink;
    if (m_serverName.isEmpty())
        return true;

    // Two launches at once: one finds nobody and listens, the other then finds it.
    QLockFile lock(socketPath(m_serverName) + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        qCWarning(lcStartup) << "links: the launch lock stayed taken; going on without it";

    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(kForwardTimeoutMs)) {
        if (!peerIsThisUser(probe.socketDescriptor())) {
            // Not our instance: it gets no link, and this launch opens its own window.
            qCWarning(lcStartup) << "links: the instance socket belongs to another user; this launch runs alone";
            probe.abort();
            return true;
        }
        probe.write(launchLink.value_or(QString()).toUtf8().left(kMaxLinkBytes) + '\n');
        probe.waitForBytesWritten(kForwardTimeoutMs);
        probe.disconnectFromServer();
        return false;
    }

    // Nobody answered: a socket file left by a crashed instance would block listen().
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        qCWarning(lcStartup) << "links: could not listen for later launches";
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, &LinkChannel::onConnection);
    return true;
}

void LinkChannel::onConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kMaxLinkBytes + 1);
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
        deadline->start(kReadTimeoutMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxLinkBytes)
                    socket->abort();
                return;
            }
            const QString line = QString::fromUtf8(socket->readLine(kMaxLinkBytes + 1)).trimmed();
            socket->disconnectFromServer();
            emit activated();
            if (m_handler)
                m_handler(line.isEmpty() ? std::nullopt : std::optional<QString>(line));
        });
    }
}

#include "moc_link_channel.cpp"
