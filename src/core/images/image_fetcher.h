#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QThread;
class QThreadPool;

// https anywhere; plain http only on this machine (the stand-in's CDN), where nobody on the way
// can swap the picture.
bool isFetchableImageUrl(const QUrl &url);
// Decodes at decodeWidth (0: as it comes; never larger than the picture). Only the four formats
// the CDN serves reach a decoder; anything else is a null image.
QImage decodeImageBytes(QByteArray bytes, int decodeWidth);

// The image cache's downloads, on a thread of their own, over a network manager that never sends
// or keeps cookies. What a download brings is decoded, and written to its file in the disk store,
// on the worker pool before its future finishes: a GUI thread busy building a page would
// otherwise hold every finished reply, and the decoding behind it, until the page is done.
class ImageFetcher : public QObject
{
public:
    struct Job {
        QUrl url;
        int decodeWidth = 0;
        QString storePath;
        qint64 maxBytes = 0;
        // Called on a worker thread with the decoded picture, before the future finishes.
        std::function<void(const QImage &)> decoded;
    };
    struct Fetched {
        QByteArray bytes;    // empty when the download failed, was too large or was cut short
        QImage image;        // the bytes decoded at decodeWidth
        int decodeWidth = 0;
        bool stored = false; // the bytes are in the file at the job's store path
    };

    // Moves to thread, which must run until retire() has brought the fetcher back.
    ImageFetcher(QThreadPool &workers, int transferTimeoutMs, QThread *thread);

    // From any thread. The future always finishes with a result, empty when the download is cut
    // short or the fetcher goes first.
    QFuture<Fetched> start(Job job);
    // From another thread: returns once every download on the wire has ended, each with nothing.
    void abortAll();
    // From another thread: ends every download as abortAll() does and moves the fetcher to the
    // calling thread, where it is deleted once its own thread has stopped.
    void retire();

private:
    struct Pending;
    void run(const Job &job, const std::shared_ptr<Pending> &pending);
    void abortHere();

    QThreadPool &m_workers;
    QNetworkAccessManager *m_network;
};
