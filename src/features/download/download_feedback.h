#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
class Scheduler;

// Tells starts and finishes of downloads in one toast near the bottom of the window, merged
// with a count while reports follow each other within 3.5 s; a tap opens the downloads list.
// The counts and texts live here, the toast view (DownloadToast.qml) only shows them. Quiet
// while a Downloads screen is open.
class DownloadFeedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title NOTIFY textChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY textChanged)
    // The toast wants to be seen; false starts its hide.
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)

public:
    static constexpr qint64 kMergeWindowMs = 3'500;
    static constexpr qint64 kExpiryMs = 3'000;

    struct Deps {
        Scheduler &scheduler;
        std::function<QQuickItem *()> overlay;  // where the toast goes; null until the first frame
        std::function<int()> screensOpen;       // Downloads screens open now
        std::function<void()> openDownloads;    // what a tap opens
    };

    explicit DownloadFeedback(Deps deps, QObject *parent = nullptr);
    ~DownloadFeedback() override;

    static DownloadFeedback &instance();
    static DownloadFeedback *create(QQmlEngine *, QJSEngine *);

    void started(const QString &fileName, bool waitsForWifi = false);
    void finished(const QString &text);

    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    bool showing() const { return m_showing; }
    int startedCount() const { return m_started; }
    int finishedCount() const { return m_finished; }
    QQuickItem *toast() const { return m_toast; }

    // A tap on the toast.
    Q_INVOKABLE void followed();
    // The toast finished hiding.
    Q_INVOKABLE void hidden();

signals:
    void textChanged();
    void showingChanged();

private:
    bool mayReport() const;
    void armReset();
    void post();
    void armExpiry();
    void setShowing(bool showing);
    void dismiss();
    void cancel(quint64 &timer);

    Deps m_deps;
    int m_started = 0;
    int m_finished = 0;
    QString m_title;
    QString m_detail;
    bool m_showing = false;
    quint64 m_reset = 0;
    quint64 m_expiry = 0;
    QPointer<QQuickItem> m_toast;
};
