#pragma once

#include "features/premium/data/payment_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ApiClient;
class PremiumStatus;
class Scheduler;
class UrlOpener;

// What the Premium page works with. The running program uses the process-wide ones; tests put
// their own in place (a manual scheduler, a recording opener, a sign-in of their own).
struct PremiumScreenServices {
    ApiClient *client = nullptr;
    Scheduler *scheduler = nullptr;
    UrlOpener *opener = nullptr;
    PremiumStatus *status = nullptr;
    // Shows the sign-in page over context and completes when it closes, whatever it answered.
    std::function<QCoro::Task<void>(QQuickItem *context)> signIn;

    static PremiumScreenServices current();
    // none: the process-wide ones again.
    static void replace(std::optional<PremiumScreenServices> services);
};

// The state of one Premium page: the payments configuration, the rail and plan chosen, the
// checkout of an order, the Patreon link and its status watch, and the posters of the backdrop.
// Every wait is followed by a check that the page still exists; after it has gone, work under way
// finishes without touching anything.
class PremiumScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where messages are shown and pages pushed.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool offerLoaded READ offerLoaded NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    // "ethiopia", "india", "world" or "patreon".
    Q_PROPERTY(QString rail READ railId NOTIFY changed)
    Q_PROPERTY(QString planCode READ planCodeText NOTIFY changed)
    Q_PROPERTY(bool isMember READ isMember NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool checkoutBusy READ checkoutBusy NOTIFY changed)
    Q_PROPERTY(bool patreonBusy READ patreonBusy NOTIFY changed)
    Q_PROPERTY(int patreonWatch READ patreonWatch NOTIFY changed)
    Q_PROPERTY(QStringList wallPosters READ wallPosters NOTIFY changed)
    // Each: code, title, subtitle, price, priceSuffix, selected, bestValue, sellable.
    Q_PROPERTY(QVariantList planRows READ planRowsList NOTIFY changed)
    // kind, heading, line, note, buttons (label, action, primary, linkIcon, busy).
    Q_PROPERTY(QVariantMap panel READ panelMap NOTIFY changed)
    Q_PROPERTY(bool supportOffered READ supportOffered NOTIFY changed)
    Q_PROPERTY(QString activeLine READ activeLine NOTIFY changed)
    Q_PROPERTY(bool managePatreon READ managePatreon NOTIFY changed)

public:
    static constexpr qint64 kPatreonPeriodMs = 10000;
    static constexpr int kPatreonCycles = 30;

    explicit PremiumScreenController(QObject *parent = nullptr);
    ~PremiumScreenController() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // _PremiumScreenState
    const std::optional<PremiumOffer> &offer() const { return m_offer; }
    bool offerLoaded() const { return m_offer.has_value(); }
    bool loadFailed() const { return m_loadFailed; }
    PayRail rail() const { return m_rail; }
    QString railId() const { return payRailId(m_rail); }
    const std::optional<QString> &planCode() const { return m_planCode; }
    QString planCodeText() const { return m_planCode.value_or(QString()); }
    QStringList wallPosters() const { return m_wallPosters; }
    bool patreonBusy() const { return m_patreonBusy; }
    int patreonWatch() const { return m_patreonWatch; }
    bool checkoutBusy() const { return m_checkoutBusy; }

    bool isMember() const;
    bool signedIn() const;
    QVariantList planRowsList() const;
    QVariantMap panelMap() const;
    bool supportOffered() const;
    QString activeLine() const;
    bool managePatreon() const;

    // Loads the configuration and the backdrop together, waiting for neither.
    Q_INVOKABLE void start();
    Q_INVOKABLE void choosePlan(const QString &code);
    Q_INVOKABLE void chooseRail(const QString &railId);
    // The panel's actions by name: signIn, becomePatron, connectPatreon, useTelebirr, startCheckout.
    Q_INVOKABLE void act(const QString &action);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void openSupport();
    Q_INVOKABLE void openManagePatreon();
    Q_INVOKABLE void openLegal(const QString &path);

    QCoro::Task<void> _load();
    std::optional<QString> _planFor(const PremiumOffer &offer, PayRail rail) const;
    void _chooseRail(PayRail rail);
    QCoro::Task<void> _startCheckout();
    QCoro::Task<void> _runCheckout(PremiumOffer offer);
    QCoro::Task<void> _signIn();
    QCoro::Task<void> _open(std::optional<QString> url);
    QCoro::Task<void> _connectPatreon();
    QCoro::Task<void> _watchPatreonLink();
    QCoro::Task<void> _loadWall();

signals:
    void viewChanged();
    void changed();

private:
    ApiClient &client() const;
    QCoro::Task<void> waitMs(qint64 ms);
    void snack(const QString &title, const QString &detail, int kind);
    const PremiumPlan *chosenPlan() const;

    PremiumScreenServices m_services;
    QPointer<QQuickItem> m_view;
    std::optional<PremiumOffer> m_offer;
    bool m_loadFailed = false;
    PayRail m_rail = PayRail::ethiopia;
    std::optional<QString> m_planCode;
    QStringList m_wallPosters;
    bool m_patreonBusy = false;
    int m_patreonWatch = 0;
    bool m_checkoutBusy = false;
};
