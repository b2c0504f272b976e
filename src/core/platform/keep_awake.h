#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Keeps the display awake while something plays: the session's org.freedesktop.ScreenSaver
// service over D-Bus. Without that service it logs once and does nothing.
class KeepAwake : public QObject
{
    Q_OBJECT

public:
    explicit KeepAwake(QObject *parent = nullptr);
    ~KeepAwake() override;

    // Idempotent; off again on destruction.
    void setActive(bool active, const QString &reason = QStringLiteral("Playing a video"));
    bool active() const { return m_cookie.has_value(); }

private:
    std::optional<uint> m_cookie;
};
