#pragma once

#include "core/api/api_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The e-mail change sheet's state: three steps, each proven by a code the service e-mails. The
// sheet binds its texts here and calls open() once shown, submit() on the button or Enter and
// close() when it goes; once closed, answers still on their way change nothing and call nobody.
// The codes are sent as typed (trimmed) and never logged.
class EmailChangeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool startFailed READ startFailed NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)

public:
    enum Step { VerifyCurrent = 0, NewEmail = 1, VerifyNew = 2 };
    Q_ENUM(Step)

    explicit EmailChangeController(QObject *parent = nullptr);
    // Tests point the controller at their own client; the program uses the process-wide one.
    void setClient(ApiClient *client) { m_client = client; }

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    int step() const { return m_step; }
    bool busy() const { return m_busy; }
    bool startFailed() const { return m_startFailed; }
    QString code() const { return m_code; }
    void setCode(const QString &code);
    QString address() const { return m_address; }
    void setAddress(const QString &address);
    bool isOpen() const { return m_open; }
    QString title() const;
    QString subtitle() const;
    QString buttonText() const;

    // Sends the first code to the current address.
    Q_INVOKABLE void start();
    // The current step's request; ignored while one is in flight.
    Q_INVOKABLE void submit();
    // The sheet went: later answers are dropped and the fields emptied.
    Q_INVOKABLE void close();

signals:
    void changed();
    // The new address, confirmed; the sheet closes after it.
    void emailChanged(const QString &email);
    void closeRequested();
    void snack(const QString &text, bool error);

private:
    QCoro::Task<void> startNow();
    QCoro::Task<void> submitNow();
    ApiClient &client() { return m_client ? *m_client : api(); }

    QPointer<ApiClient> m_client;
    QString m_email;
    QString m_code;
    QString m_address;
    Step m_step = VerifyCurrent;
    bool m_busy = true; // the first code goes out as the sheet opens
    bool m_startFailed = false;
    bool m_open = true;
    bool m_started = false;
};
