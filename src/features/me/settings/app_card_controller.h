#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class UpdateCheck;

// The app card: the platform the app runs on, its version, and an update check on demand whose
// outcome is a snack or, for a newer build, the update sheet.
class AppCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)

public:
    explicit AppCardController(QObject *parent = nullptr);
    AppCardController(UpdateCheck &check, QObject *parent = nullptr);

    bool checking() const { return m_checking; }
    // "Quintaro for Linux" on the system it runs on.
    QString subtitle() const;
    QString version() const;
    // The platform name of a system: "macOS", "Windows", "Linux", "Android TV", else "Android".
    static QString platformName(const QString &system);

    // Ignored while a check runs.
    Q_INVOKABLE void check();
    QCoro::Task<void> runCheck();

signals:
    void checkingChanged();
    void viewChanged();

private:
    UpdateCheck &m_check;
    bool m_checking = false;
    QPointer<QQuickItem> m_view;
};
