#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The two accessibility settings of the desktop that the look follows: whether it asks
// applications to leave out animations, and its text scale. On Linux both come from the
// desktop's settings portal (namespace "org.gnome.desktop.interface", keys "enable-animations"
// and "text-scaling-factor"), followed through its change signal; on Windows from the system's
// client-area animation flag and the accessibility text size. Where neither answers, animations
// stay on and text keeps its size.
class PlatformAppearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool animationsEnabled READ animationsEnabled NOTIFY animationsEnabledChanged)
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)

public:
    static constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
    static constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
    static constexpr char kSettingsInterface[] = "org.freedesktop.portal.Settings";
    static constexpr char kNamespace[] = "org.gnome.desktop.interface";
    static constexpr char kAnimationsKey[] = "enable-animations";
    static constexpr char kTextScaleKey[] = "text-scaling-factor";

    // service: the bus name of the settings portal on the session bus.
    explicit PlatformAppearance(const QString &service = QString::fromLatin1(kPortalService),
                                QObject *parent = nullptr);

    // The process's reader, started on first use. Tests point it at a portal of their own
    // before anything uses it.
    static PlatformAppearance &instance();
    static PlatformAppearance *create(QQmlEngine *, QJSEngine *);
    static void useService(const QString &service);

    // Asks for both settings (the answers arrive later) and follows their changes.
    void start();

    bool animationsEnabled() const { return m_animationsEnabled; }
    double textScale() const { return m_textScale; }

signals:
    void animationsEnabledChanged();
    void textScaleChanged();

private slots:
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void readFromPortal(const char *key);
    void apply(const QString &key, const QVariant &value);
    void setAnimationsEnabled(bool enabled);
    void setTextScale(double scale);

    QString m_service;
    bool m_started = false;
    bool m_animationsEnabled = true;
    double m_textScale = 1.0;
};
