#pragma once

#include "core/catalogue/franchise_records.h"
#include "features/collection/collection_fetch.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;
struct AppSnackMessage;

// One franchise's page: it loads the franchise's titles for its collection screen, keeps the
// name and description the detail brings (those it was opened with until then), and saves or
// unsaves the franchise at once, taking it back when refused.
class FranchisePageController : public CollectionSource
{
    Q_OBJECT
    QML_ELEMENT
    // Where messages are shown.
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    // The description trimmed; empty for none.
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool hasId READ hasId NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit FranchisePageController(QObject *parent = nullptr);

    void setClient(ApiClient *client) { m_client = client; }
    void setAuth(AuthService *auth) { m_auth = auth; }

    QString slug() const { return m_slug; }
    void setSlug(const QString &slug);
    QString name() const { return m_name; }
    QString description() const { return m_description.value_or(QString()).trimmed(); }
    // The detail's id; 0 counts as none, and there is none before the detail arrived.
    std::optional<qint64> id() const;
    bool hasId() const { return id().has_value(); }
    bool saved() const { return hasId() && m_saved && m_saved->contains(*id()); }
    bool busy() const { return m_busy; }

    // What the page was opened with (null or undefined: no description).
    Q_INVOKABLE void configure(const QString &name, const QVariant &description);
    Q_INVOKABLE void start();
    Q_INVOKABLE void toggleSaved();

    QCoro::Task<ApiPage> collectionPage() override;
    QCoro::Task<void> loadSaved();
    QCoro::Task<void> toggleSavedTask();

signals:
    void viewChanged();
    void changed();
    // Every message shown to the viewer, also without a view (tests).
    void messaged(const QString &title, const QString &detail);

private:
    ApiClient &client() const;
    AuthService &auth() const;
    void message(AppSnackMessage shown);

    ApiClient *m_client = nullptr;
    AuthService *m_auth = nullptr;
    QPointer<QQuickItem> m_view;
    QString m_slug;
    QString m_name;
    std::optional<QString> m_description;
    std::optional<qint64> m_detailId;
    std::optional<QSet<qint64>> m_saved;
    bool m_busy = false;
};
