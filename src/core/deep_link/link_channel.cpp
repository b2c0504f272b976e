#include "core/deep_link/link_channel.h"

#include "core/site/site.h"
#include "core/utils/log.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace {

// A link is a line; anything longer than this is not one we would open.
constexpr qint64 kMaxLinkBytes = 4096;
constexpr int kForwardTimeoutMs = 1500;
constexpr int kReadTimeoutMs = 2000;

QString defaultServerName()
{
    QString name = QStringLiteral("quintaro-links-%1").arg(::getuid());
    // A development run against another service (the stand-in of a test or a demo) is an
    // installation of its own: links of the real program never reach it, nor its links the real one.
    if (qEnvironmentVariableIsSet("QUINTARO_SERVICE_ORIGIN"))
        name += QLatin1Char('-') + QString::fromLatin1(QCryptographicHash::hash(serviceOrigin().toUtf8(),
                                                                                QCryptographicHash::Sha1)
                                                           .toHex()
                                                           .left(12));
    return name;
}

} // namespace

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

    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(kForwardTimeoutMs)) {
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
