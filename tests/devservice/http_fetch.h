#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// One finished HTTP exchange, read whole.
struct Fetched {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    int readyReads = 0; // how many pieces the body came in
    qint64 elapsedMs = 0;

    QByteArray header(const QByteArray &name) const;
};

// Sends the request and waits (at most 20 s) for the whole answer.
Fetched fetch(QNetworkAccessManager &network, const QNetworkRequest &request,
              const QByteArray &method = "GET", const QByteArray &body = {});
// Reads a reply that is already on its way.
Fetched finish(QNetworkReply *reply);

// A request sent as raw bytes on a fresh connection, for targets that QUrl would tidy up.
// Returns the status line's code, 0 when none came.
int rawStatus(quint16 port, const QByteArray &requestHead);
