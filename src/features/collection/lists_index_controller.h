#pragma once

#include "features/collection/keyed_rows_model.h"
#include "features/collection/list_item.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;
class CatalogueUpdates;
struct MyList;

// The public lists index: one content type at a time in one of five orders, filtered by the
// head block's search, with votes applied at once and taken back when refused, watch progress for
// a signed-in viewer, and new lists. Replies for an older type or sort, or that arrive after the
// page has gone, change nothing.
class ListsIndexController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Where messages and the new-list sheet are shown.
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)
    Q_PROPERTY(QString type READ type NOTIFY changed)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    // The visible cards (ListItem::toVariant), derived from the held rows on every change.
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    // The same rows for the grid, changed row by row where the set stays (empty unless "grid").
    Q_PROPERTY(KeyedRowsModel *rows READ rowsModel CONSTANT)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // "loading", "error", "empty" or "grid".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(bool franchisesMode READ franchisesMode WRITE setFranchisesMode NOTIFY changed)

public:
    explicit ListsIndexController(QObject *parent = nullptr);
    ~ListsIndexController() override;

    void classBegin() override {}
    void componentComplete() override { start(); }

    void setClient(ApiClient *client) { m_client = client; }
    void setAuth(AuthService *auth) { m_auth = auth; }
    // Before start(): the announcements to follow (tests hand their client's).
    void setUpdates(CatalogueUpdates *updates) { m_updatesSource = updates; }
    // Loads and starts listening to catalogue announcements (once).
    void start();

    QString type() const { return m_type; }
    QString sort() const { return m_sort; }
    QString query() const { return m_query; }
    static QVariantList typeOptions();
    static QVariantList sortOptions();
    QVariantList results() const;
    QList<ListItem> resultItems() const { return resultsFrom(m_items.value_or(QList<ListItem>{}), m_overrides, m_query, m_sort); }
    KeyedRowsModel *rowsModel() { return &m_rowsModel; }
    QString caption() const;
    QString face() const;
    bool franchisesMode() const { return m_franchisesMode; }
    void setFranchisesMode(bool on);
    bool itemsHeld() const { return m_items.has_value(); }
    const QHash<qint64, ListItem> &overrides() const { return m_overrides; }

    // The visible list: the query over names, owners and descriptions, overrides in place of
    // their rows, then the order (stable; "new" and unknown keys keep the service's order).
    static QList<ListItem> resultsFrom(const QList<ListItem> &items, const QHash<qint64, ListItem> &overrides,
                                       const QString &query, const QString &sort);

    Q_INVOKABLE void chooseType(const QString &type);
    Q_INVOKABLE void chooseSort(const QString &sort);
    Q_INVOKABLE void setQuery(const QString &query);
    Q_INVOKABLE void vote(qint64 listId, int value);
    Q_INVOKABLE void createList();

    // The steps, awaitable for tests.
    QCoro::Task<void> load();
    QCoro::Task<void> voteTask(qint64 listId, int value);
    // What follows a list made in the sheet.
    QCoro::Task<void> listCreated(MyList made);

signals:
    void viewChanged();
    void changed();
    // A load finished and its answer (or failure) was kept.
    void settled();
    // Every message shown to the viewer, also without a view (tests).
    void messaged(const QString &title, const QString &detail);

private:
    ApiClient &client() const;
    AuthService &auth() const;
    void refetch();
    QCoro::Task<void> loadProgress(QString type, QString sort);
    QCoro::Task<void> createListTask();
    void message(const QString &title, const QString &detail, bool error);

    ApiClient *m_client = nullptr;
    AuthService *m_auth = nullptr;
    QPointer<QQuickItem> m_view;
    QString m_type = QStringLiteral("MOVIE");
    QString m_sort = QStringLiteral("votes");
    QString m_query;
    std::optional<QList<ListItem>> m_items;
    std::optional<qint64> m_total;
    bool m_error = false;
    QHash<qint64, ListItem> m_overrides;
    bool m_franchisesMode = false;
    bool m_started = false;
    CatalogueUpdates *m_updatesSource = nullptr;
    QMetaObject::Connection m_updates;
    KeyedRowsModel m_rowsModel{QStringLiteral("id")};
};
