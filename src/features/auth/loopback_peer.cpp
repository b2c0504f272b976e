#include "features/auth/loopback_peer.h"

#include <QFile>
#include <QList>

#include <cstring>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace loopbackpeer {

namespace {

// An IPv4 end as the table writes it: the address's four bytes in network order read as one
// number of this machine and written in hexadecimal, a colon, the port in hexadecimal.
QByteArray tableEnd(const QHostAddress &address, quint16 port)
{
    bool ipv4 = false;
    const quint32 host = address.toIPv4Address(&ipv4);
    if (!ipv4)
        return {};
    const unsigned char bytes[4] = {uchar(host >> 24), uchar(host >> 16), uchar(host >> 8), uchar(host)};
    quint32 raw = 0;
    std::memcpy(&raw, bytes, sizeof raw);
    return QByteArray::number(raw, 16).rightJustified(8, '0').toUpper() + ':'
           + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

} // namespace

std::optional<uint> uidInTable(const QByteArray &table, const QHostAddress &local, quint16 localPort,
                               const QHostAddress &peer, quint16 peerPort)
{
    // The connecting end's own row: its local address is the peer, its remote one the listener.
    const QByteArray connecting = tableEnd(peer, peerPort);
    const QByteArray listening = tableEnd(local, localPort);
    if (connecting.isEmpty() || listening.isEmpty())
        return std::nullopt;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid ...
        if (fields.size() < 8 || fields[1] != connecting || fields[2] != listening)
            continue;
        bool ok = false;
        const uint uid = fields[7].toUInt(&ok);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

std::optional<uint> uidOf(const QHostAddress &local, quint16 localPort, const QHostAddress &peer, quint16 peerPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A pseudo-file: its size reads as 0, so it is read to its end.
    return uidInTable(table.readAll(), local, localPort, peer, peerPort);
}

bool isOwnAccount(const QHostAddress &local, quint16 localPort, const QHostAddress &peer, quint16 peerPort)
{
#ifdef Q_OS_LINUX
    const auto uid = uidOf(local, localPort, peer, peerPort);
    return uid && *uid == uint(::geteuid());
#else
    Q_UNUSED(local);
    Q_UNUSED(localPort);
    Q_UNUSED(peer);
    Q_UNUSED(peerPort);
    return true;
#endif
}

} // namespace loopbackpeer
