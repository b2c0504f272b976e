/*
 * Keeps an animation flag and a text scale in step with the desktop and signals when either
 * changes. On Windows start() reads both once; elsewhere it subscribes to the portal's change
 * signal and then sends two asynchronous reads. Read answers and change signals meet in apply(),
 * which picks the setting by key and checks the value's type before a setter compares and stores
 * it. A failed read leaves the current value in place.
 */
#include "core/platform/platform_appearance.h"

#include "core/platform/platform_log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QQmlEngine>

#include <cmath>

#ifdef Q_OS_WIN
#include <QSettings>
#include <qt_windows.h>
#endif

namespace {

// Read once, when instance() builds its object; a name set after that has no effect on it.
QString &serviceOverride()
{
    static QString service;
    return service;
}

// The portal wraps the value in a variant, older ones in two.
QVariant unwrap(QVariant value)
{
    // Each pass strips one wrapper: a double 1.25 inside two variants comes out as the plain
    // double, and a value without a wrapper passes through unchanged.
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PlatformAppearance::PlatformAppearance(const QString &service, QObject *parent)
    : QObject(parent), m_service(service)
{
}

PlatformAppearance &PlatformAppearance::instance()
{
    static PlatformAppearance *appearance = [] {
        const QString service = serviceOverride();
        auto *made = new PlatformAppearance(service.isEmpty() ? QString::fromLatin1(kPortalService) : service);
        made->start();
        return made;
    }();
    return *appearance;
}

PlatformAppearance *PlatformAppearance::create(QQmlEngine *, QJSEngine *)
{
    // Without explicit C++ ownership the QML engine could delete the object that C++ callers still
    // reach through instance().
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void PlatformAppearance::useService(const QString &service)
{
    serviceOverride() = service;
}

void PlatformAppearance::start()
{
    // A second run would subscribe and read again. The flag is set before the bus is checked, so a
    // start without a session bus is not retried by a later call.
    if (m_started)
        return;
    m_started = true;
#ifdef Q_OS_WIN
    BOOL animations = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        setAnimationsEnabled(animations != FALSE);
    // The accessibility text size, in per cent of the normal size (100 to 225).
    const QSettings accessibility(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Accessibility"),
                                  QSettings::NativeFormat);
    // A missing or non-numeric value leaves ok false and the scale at its default; 150 per cent
    // becomes 1.5.
    bool ok = false;
    const int percent = accessibility.value(QStringLiteral("TextScaleFactor")).toInt(&ok);
    if (ok && percent > 0)
        setTextScale(percent / 100.0);
#else
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform, "no session bus: animations stay on and text keeps its size");
        return;
    }
    // Subscribing comes before the reads, so a change made between the two is not lost. The slot
    // is found by its text signature at run time: renaming it or changing its parameters still
    // compiles but breaks the connection.
    if (!bus.connect(m_service, QString::fromLatin1(kPortalPath), QString::fromLatin1(kSettingsInterface),
                     QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QString,QString,QDBusVariant))))
        qCInfo(lcPlatform, "appearance changes not followed: %s", qPrintable(bus.lastError().name()));
    readFromPortal(kAnimationsKey);
    readFromPortal(kTextScaleKey);
#endif
}

void PlatformAppearance::readFromPortal(const char *key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, QString::fromLatin1(kPortalPath),
                                                       QString::fromLatin1(kSettingsInterface), QStringLiteral("Read"));
    call << QString::fromLatin1(kNamespace) << QString::fromLatin1(key);
    // A desktop without a running portal keeps its defaults; this does not start one.
    call.setAutoStartService(false);
    // The call does not block start(). The watcher is a child of this object and deletes itself
    // once its answer has been handled.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    const QString name = QString::fromLatin1(key);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            // No portal, or a desktop without the key: the defaults hold.
            qCInfo(lcPlatform).noquote() << "appearance setting not read:" << name << reply.error().name();
            return;
        }
        apply(name, unwrap(QVariant::fromValue(reply.value())));
    });
}

void PlatformAppearance::settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    // The subscription does not filter by namespace, so changes to other settings arrive here too.
    if (nameSpace != QLatin1String(kNamespace))
        return;
    apply(key, unwrap(value.variant()));
}

void PlatformAppearance::apply(const QString &key, const QVariant &value)
{
    if (key == QLatin1String(kAnimationsKey)) {
        // The type must be exactly bool, because toBool() would also convert other types: the
        // string "no" would become true.
        if (value.metaType() == QMetaType::fromType<bool>())
            setAnimationsEnabled(value.toBool());
    } else if (key == QLatin1String(kTextScaleKey)) {
        bool ok = false;
        const double scale = value.toDouble(&ok);
        if (ok)
            setTextScale(scale);
    }
}

void PlatformAppearance::setAnimationsEnabled(bool enabled)
{
    if (enabled == m_animationsEnabled)
        return;
    m_animationsEnabled = enabled;
    emit animationsEnabledChanged();
}

void PlatformAppearance::setTextScale(double scale)
{
    // A scale that cannot be drawn is no scale.
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1.0;
    // This comparison relies on the check above: NaN is unequal even to itself and would signal on
    // every call.
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    emit textScaleChanged();
}

#include "moc_platform_appearance.cpp"
