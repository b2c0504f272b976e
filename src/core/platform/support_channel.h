#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class UrlOpener;

// The link to the service's support chat: the one the service last sent, or the build's default.
// Only links that isLaunchableUrl accepts are kept or opened.
class SupportChannel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool offeredHere READ offeredHere CONSTANT)

public:
    // surface: the client surface of this build; support is not offered on "tv".
    SupportChannel(UrlOpener &opener, QString surface, QString defaultLink, QObject *parent = nullptr);

    static SupportChannel &instance();
    static SupportChannel *create(QQmlEngine *, QJSEngine *);

    // Keeps a support link that the service sent, when it may be launched.
    Q_INVOKABLE void remember(const QString &url);
    // Opens the remembered link, or the default one, in the external application. False when
    // the link may not be launched or the desktop refused it.
    Q_INVOKABLE bool open();

    bool offeredHere() const { return m_surface != QLatin1String("tv"); }
    QString link() const { return m_remembered.value_or(m_defaultLink); }

private:
    UrlOpener &m_opener;
    QString m_surface;
    QString m_defaultLink;
    std::optional<QString> m_remembered;
};
