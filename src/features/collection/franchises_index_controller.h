#pragma once

#include "core/catalogue/franchise_records.h"
#include "features/collection/keyed_rows_model.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;
class CatalogueUpdates;
class Clock;
struct AppSnackMessage;

// The franchises index: every franchise in the day's featured order (or by votes, titles, rating
// or name), searched by name and preview titles, with saving applied at once and taken back when
// refused (one request per franchise at a time), and watch progress for a signed-in viewer.
class FranchisesIndexController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Where messages are shown.
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)
    // The home row's franchises, led in this order in the featured order.
    Q_PROPERTY(QStringList pinnedSlugs READ pinnedSlugs WRITE setPinnedSlugs NOTIFY changed)
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    // Each: card (FranchiseCardMetrics), id (null without one), slug, name, saved, canSave, busy,
    // watched (undefined without progress).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The same rows for the grid, changed row by row where the set stays (empty unless "grid").
    Q_PROPERTY(KeyedRowsModel *rows READ rowsModel CONSTANT)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // "loading", "error", "empty" or "grid".
    Q_PROPERTY(QString face READ face NOTIFY changed)

public:
    explicit FranchisesIndexController(QObject *parent = nullptr);
    ~FranchisesIndexController() override;

    void classBegin() override {}
    void componentComplete() override { start(); }

    void setClient(ApiClient *client) { m_client = client; }
    void setAuth(AuthService *auth) { m_auth = auth; }
    // Before start(): the announcements to follow (tests hand their client's).
    void setUpdates(CatalogueUpdates *updates) { m_updatesSource = updates; }
    void setClock(Clock *clock) { m_clock = clock; }
    // Loads the index and the saved ids side by side and starts listening to catalogue
    // announcements (once).
    void start();

    QStringList pinnedSlugs() const { return m_pinned; }
    void setPinnedSlugs(const QStringList &slugs);
    QString sortKey() const { return m_sort; }
    QString query() const { return m_query; }
    static QVariantList sortOptions();
    QVariantList cards() const;
    QList<FranchiseItem> visible() const;
    KeyedRowsModel *rowsModel() { return &m_rowsModel; }
    QString caption() const;
    QString face() const;
    const std::optional<QSet<qint64>> &savedIds() const { return m_saved; }
    const QSet<qint64> &savingIds() const { return m_saving; }
    const QHash<qint64, qint64> &progress() const { return m_progress; }
    // The day's seed, taken from the clock the first time it is needed.
    quint32 seed() const;

    Q_INVOKABLE static int columnsFor(double width);
    // The nothing-matched paragraph as styled text, the query escaped: the words that name the
    // query are in `emphasis` and underlined.
    Q_INVOKABLE static QString noMatchParagraph(const QString &query, const QString &emphasis);
    Q_INVOKABLE void chooseSort(const QString &key);
    Q_INVOKABLE void setQuery(const QString &query);
    Q_INVOKABLE void toggleSave(qint64 id);
    // Opens the franchise's page; the saved ids are read again once it closes.
    Q_INVOKABLE void open(QQuickItem *context, const QString &name, const QString &slug);
    // Puts a pushed lists index in place of this page.
    Q_INVOKABLE static void replaceWithLists(QQuickItem *context);

    // The steps, awaitable for tests.
    QCoro::Task<void> load();
    QCoro::Task<void> loadSaved();
    QCoro::Task<void> toggleSaveTask(qint64 id);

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
    QCoro::Task<void> loadProgress();
    QCoro::Task<void> openTask(QPointer<QQuickItem> context, QString name, QString slug);
    void message(AppSnackMessage shown);

    ApiClient *m_client = nullptr;
    AuthService *m_auth = nullptr;
    Clock *m_clock = nullptr;
    QPointer<QQuickItem> m_view;
    QStringList m_pinned;
    std::optional<QList<FranchiseItem>> m_items;
    bool m_error = false;
    std::optional<QSet<qint64>> m_saved;
    QSet<qint64> m_saving;
    QHash<qint64, qint64> m_progress;
    QString m_sort = QStringLiteral("featured");
    QString m_query;
    mutable std::optional<quint32> m_seed;
    bool m_started = false;
    CatalogueUpdates *m_updatesSource = nullptr;
    QMetaObject::Connection m_updates;
    KeyedRowsModel m_rowsModel{QStringLiteral("slug")};
};
