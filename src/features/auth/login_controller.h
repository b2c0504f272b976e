#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthService;
class GoogleSignIn;

// The state and actions of the sign-in page: e-mail and password, or Google through the
// browser. One sign-in runs at a time; a successful one closes the page with true.
class LoginController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The page this controller closes; its navigator is found from it.
    Q_PROPERTY(QQuickItem *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool obscure READ obscure WRITE setObscure NOTIFY obscureChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString siteHost READ siteHost CONSTANT)

public:
    static constexpr char kEmptyMessage[] = "Enter your email and password.";
    static constexpr char kWrongPasswordMessage[] = "That email and password do not match.";
    static constexpr char kUnreachableMessage[] = "Could not reach the server.";
    static constexpr char kGoogleFailedMessage[] = "That didn't work. Try again.";

    explicit LoginController(QObject *parent = nullptr);
    ~LoginController() override;

    // The services to sign in through; the process-wide ones when not set.
    void setServices(AuthService *auth, GoogleSignIn *google);

    QQuickItem *page() const { return m_page; }
    void setPage(QQuickItem *page);
    bool busy() const { return m_busy; }
    bool obscure() const { return m_obscure; }
    void setObscure(bool obscure);
    QString errorText() const { return m_errorText; }
    QString siteHost() const;

    // E-mail sign-in; ignored while busy.
    Q_INVOKABLE void submit(const QString &email, const QString &password);
    // Google sign-in through the browser; ignored while busy.
    Q_INVOKABLE void google();
    // The back button: asks the page's navigator to pop the page (the route may refuse).
    Q_INVOKABLE void back();

signals:
    void pageChanged();
    void busyChanged();
    void obscureChanged();
    void errorTextChanged();

private:
    QCoro::Task<void> submitTask(QString email, QString password);
    QCoro::Task<void> googleTask();
    AuthService &auth();
    GoogleSignIn &googleSignIn();
    void setBusy(bool busy);
    void setErrorText(const QString &text);
    // Pops the page's route with true when it is the top one; whether it did.
    bool closeSignedIn();

    QPointer<QQuickItem> m_page;
    AuthService *m_auth = nullptr;
    GoogleSignIn *m_google = nullptr;
    bool m_busy = false;
    bool m_obscure = true;
    QString m_errorText;
};
