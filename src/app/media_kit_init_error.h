#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Why the media engine could not be started after the first frame, if it could not; empty
// otherwise. Only start-up's first-frame job writes it, at most once; the player may show it.
class MediaKitInitError : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    static MediaKitInitError &instance();

    const std::optional<QString> &value() const { return m_value; }
    QString text() const { return m_value.value_or(QString()); }
    // Ignored once a value is held.
    void set(const QString &error);

signals:
    void changed();

private:
    MediaKitInitError() = default;
    std::optional<QString> m_value;
};
