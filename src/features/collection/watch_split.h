#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How a collection divides into watched and to-watch titles, as the watch-status bar shows it.
struct WatchShare
{
    qint64 toWatch = 0; // total minus watched, within 0..total
    qint64 percent = 0; // watched share of the total, halves up
    double fill = 0;    // the bar's filled fraction, 0..1
};

WatchShare watchShare(qint64 total, qint64 watched);

// The same for a view: set total and watched, read the rest.
class WatchSplit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 total MEMBER m_total NOTIFY changed)
    Q_PROPERTY(qint64 watched MEMBER m_watched NOTIFY changed)
    Q_PROPERTY(qint64 toWatch READ toWatch NOTIFY changed)
    Q_PROPERTY(qint64 percent READ percent NOTIFY changed)
    Q_PROPERTY(double fill READ fill NOTIFY changed)
    // The three counts as the segments write them.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString watchedText READ watchedText NOTIFY changed)
    Q_PROPERTY(QString toWatchText READ toWatchText NOTIFY changed)

public:
    using QObject::QObject;
    qint64 toWatch() const { return watchShare(m_total, m_watched).toWatch; }
    qint64 percent() const { return watchShare(m_total, m_watched).percent; }
    double fill() const { return watchShare(m_total, m_watched).fill; }
    QString totalText() const;
    QString watchedText() const;
    QString toWatchText() const;

signals:
    void changed();

private:
    qint64 m_total = 0;
    qint64 m_watched = 0;
};
