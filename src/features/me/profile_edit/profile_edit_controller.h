#pragma once

#include "core/telemetry/debouncer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ApiClient;
class AuthService;
class Scheduler;

// The profile edit sheet's state: name, handle with its availability check, avatar and gender,
// filled from the signed-in user when made. Save sends only what changed, then reloads the user.
// Everything that answers after close() changes nothing and shows nothing.
class ProfileEditController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString image READ image NOTIFY changed)
    Q_PROPERTY(QString gender READ gender NOTIFY changed)
    Q_PROPERTY(QString initial READ initial CONSTANT)
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    // The handle status line, empty when none; its kind: "checking", "free" or "taken".
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    // Where the snacks show, also after the sheet has gone.
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)

public:
    static constexpr qint64 kCheckDelayMs = 400;
    // Opens the chooser and yields the picked path, or none.
    using Picker = std::function<QCoro::Task<std::optional<QString>>()>;

    struct Deps {
        ApiClient *client = nullptr;
        AuthService *auth = nullptr;
        Scheduler *scheduler = nullptr;
        Picker picker;
    };

    explicit ProfileEditController(QObject *parent = nullptr);
    ProfileEditController(Deps deps, QObject *parent = nullptr);
    ~ProfileEditController() override;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString username() const { return m_username; }
    // Starts the handle check (after the wait) when the handle differs from the loaded one.
    void setUsername(const QString &username);
    QString image() const { return m_image.value_or(QString()); }
    QString gender() const { return m_gender.value_or(QString()); }
    QString initial() const { return m_initial; }
    bool uploading() const { return m_uploading; }
    bool saving() const { return m_saving; }
    bool checking() const { return m_checking; }
    std::optional<bool> available() const { return m_available; }
    QString statusText() const;
    QString statusKind() const;

    // The chosen chip again clears the choice; the other one takes it.
    Q_INVOKABLE void tapGender(const QString &label);
    Q_INVOKABLE void pickImage();
    Q_INVOKABLE void save();
    // The sheet went: nothing waiting runs, nothing late shows.
    Q_INVOKABLE void close();
    bool isOpen() const { return m_open; }

    QCoro::Task<void> pickAndUpload();
    QCoro::Task<void> saveChanges();

signals:
    void changed();
    void viewChanged();
    // Saved (or nothing to save): the sheet closes.
    void closeRequested();
    // Every message the sheet shows, as it goes to the snack bar.
    void message(const QString &title, const QString &detail, bool error);

private:
    void runCheck(QString value);
    void snack(const QString &title, const QString &detail, bool error);

    ApiClient &m_client;
    AuthService &m_auth;
    Picker m_picker;
    Debouncer m_debounce;
    QString m_name;
    QString m_username;
    QString m_loadedUsername;
    std::optional<QString> m_image;
    std::optional<QString> m_gender;
    QString m_initial;
    bool m_uploading = false;
    bool m_saving = false;
    bool m_checking = false;
    std::optional<bool> m_available;
    bool m_open = true;
    QPointer<QQuickItem> m_view;
};
