#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DownloadLocation;

// The download location card over the download folder that the downloads feature keeps: what it
// shows of the folder, the menu of folders and the change the viewer picked in it.
class DownloadLocationCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString tail READ tail NOTIFY changed)
    Q_PROPERTY(QVariantList menuItems READ menuItems NOTIFY changed)
    Q_PROPERTY(QString selected READ selected NOTIFY changed)

public:
    static constexpr char kDefaultCode[] = "__default__";
    static constexpr char kPickCode[] = "__pick__";

    explicit DownloadLocationCardController(QObject *parent = nullptr);
    explicit DownloadLocationCardController(DownloadLocation &location, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    QString path() const;
    QString label() const;
    QString tail() const { return tailPath(path(), label()); }
    // [[code, label], ...]: the default folder, the custom one when set, "Choose folder…".
    QVariantList menuItems() const;
    QString selected() const;

    // The subtitle: a path of two pieces or fewer whole, else "…", a separator and the short label.
    static QString tailPath(const QString &path, const QString &shortLabel);

    // Runs the choice made in the menu; ignored while a change is under way.
    Q_INVOKABLE void choose(const QString &code);

signals:
    void viewChanged();
    void busyChanged();
    void changed();

private:
    QCoro::Task<void> apply(QString code);
    void setBusy(bool busy);

    QPointer<DownloadLocation> m_location;
    QPointer<QQuickItem> m_view;
    bool m_busy = false;
};
