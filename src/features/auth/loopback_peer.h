#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <optional>

// Who is at the other end of a connection to the sign-in listener. Every account of the
// machine can reach 127.0.0.1, so the listener serves only connections that a program of the
// viewer's own account opened: the kernel's table of TCP sockets names the account that owns
// the connecting end.
namespace loopbackpeer {

// The account (uid) that owns the connecting end of the IPv4 connection from peer:peerPort to
// local:localPort, as the kernel's socket table names it; none when the table does not list it
// or cannot be read.
std::optional<uint> uidOf(const QHostAddress &local, quint16 localPort, const QHostAddress &peer, quint16 peerPort);

// The same, read from the text of such a table (the format of /proc/net/tcp).
std::optional<uint> uidInTable(const QByteArray &table, const QHostAddress &local, quint16 localPort,
                               const QHostAddress &peer, quint16 peerPort);

// True when the connecting end belongs to this process's own account. Where the platform
// gives no such table, every connection is taken as the viewer's.
bool isOwnAccount(const QHostAddress &local, quint16 localPort, const QHostAddress &peer, quint16 peerPort);

} // namespace loopbackpeer
