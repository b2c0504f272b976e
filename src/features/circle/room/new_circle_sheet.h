#pragma once

#include "features/circle/room/room_services.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// Opens the new-circle sheet over context's window and completes with the new circle's id, or
// with none when the sheet closed without one (also when the service's answer carried no id).
QCoro::Task<std::optional<qint64>> showNewCircleSheet(QQuickItem *context);

// The state of one new-circle sheet: the typed name, whether the create request runs, and the one
// error text. Whatever arrives after the sheet closed is dropped.
class NewCircleController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showNewCircleSheet")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

public:
    explicit NewCircleController(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    bool canSave() const { return !m_name.trimmed().isEmpty() && !m_busy; }
    const std::optional<qint64> &createdId() const { return m_created; }
    void close() { m_closed = true; }

    // "Create" and Enter.
    Q_INVOKABLE void create();
    QCoro::Task<void> createTask();

signals:
    void changed();
    // The sheet closes with createdId().
    void done();

private:
    RoomServices m_services;
    QString m_name;
    bool m_busy = false;
    bool m_closed = false;
    QString m_error;
    std::optional<qint64> m_created;
};

// The circle sheets for any screen's QML.
class CircleSheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CircleSheets *create(QQmlEngine *, QJSEngine *);
    // Opens the new-circle sheet over context's window; done, when given, is called once it
    // closed, with the new circle's id or with null.
    Q_INVOKABLE void showNewCircleSheet(QQuickItem *context, const QJSValue &done = QJSValue());

private:
    CircleSheets() = default;
};
