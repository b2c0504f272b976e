#pragma once

#include "core/catalogue/own_lists_api.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class QQuickItem;

// An own list as the sheets and pages hand it around in QML: id, name, itemCount, visibility,
// description, updatedAt (the last three null when absent) and previewPosters.
QVariantMap myListToVariant(const MyList &list);
MyList myListFromVariant(const QVariantMap &map);

// The new-list sheet, or the edit sheet of `edit`, over the window of context; completes with
// the list the service returned, or none when the sheet was closed without one.
QCoro::Task<std::optional<MyList>> showNewListSheet(QQuickItem *context, std::optional<MyList> edit = std::nullopt);

// The state of the new and edit list sheet: the fields' texts, the visibility, whether a request
// is in flight and the last failure. The sheet binds its fields here keystroke by keystroke.
class ListSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The list being edited (as myListToVariant gives it); empty to create one.
    Q_PROPERTY(QVariantMap edit READ edit WRITE setEdit NOTIFY editChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    // "private" or "public"; an edited list's other value is kept until an option is chosen.
    Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    explicit ListSheetController(QObject *parent = nullptr);

    // Tests point the controller at their own client; otherwise the process-wide one.
    void setClient(ApiClient *client) { m_client = client; }

    QVariantMap edit() const { return m_edit; }
    void setEdit(const QVariantMap &edit);
    bool editing() const { return !m_edit.isEmpty(); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString visibility() const { return m_visibility; }
    void setVisibility(const QString &visibility);
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    bool canSave() const { return !m_busy && !m_name.trimmed().isEmpty(); }

    // The main button and Enter in the name field; nothing unless canSave.
    Q_INVOKABLE void submit();
    QCoro::Task<void> submitNow();

signals:
    void editChanged();
    void nameChanged();
    void descriptionChanged();
    void visibilityChanged();
    void busyChanged();
    void errorChanged();
    void canSaveChanged();
    // The service returned the list (as myListToVariant gives it): the sheet closes with it.
    void saved(const QVariantMap &list);

private:
    ApiClient &client() const;
    void setBusy(bool busy);
    void setError(const QString &error);

    ApiClient *m_client = nullptr;
    QVariantMap m_edit;
    QString m_name;
    QString m_description;
    QString m_visibility = QStringLiteral("private");
    bool m_busy = false;
    QString m_error;
};
