#pragma once

#include "features/premium/data/payment_records.h"
#include "features/premium/widgets/order_sheet_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Navigator;

// The state of an open order sheet: follows one payment order on the service with a 4 s poll,
// sends a Telebirr reference as its proof, confirms a hosted payment once the viewer is back in
// the program, and asks the sheet to close with true the moment the order is paid. Status checks
// are single-flight: a check that comes while one is in flight is skipped, not queued.
class OrderSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where messages are shown.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // "telebirr", "submitted", "hosted" or "dead".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(bool hosted READ hosted NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool underCheck READ underCheck NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(int elapsed READ elapsed NOTIFY changed)
    Q_PROPERTY(QString elapsedLabel READ elapsedText NOTIFY changed)
    Q_PROPERTY(bool reassure READ reassure NOTIFY changed)
    Q_PROPERTY(bool canReopen READ canReopen NOTIFY changed)
    Q_PROPERTY(bool hasPayee READ hasPayee NOTIFY changed)
    Q_PROPERTY(QString payeeName READ payeeName NOTIFY changed)
    Q_PROPERTY(QString payeeNumber READ payeeNumber NOTIFY changed)
    Q_PROPERTY(QString orderStatus READ orderStatus NOTIFY changed)

public:
    static constexpr qint64 kPollMs = 4000;
    static constexpr qint64 kTickMs = 1000;
    // The shortest reference the service accepts, after trimming.
    static constexpr int kShortestReference = 4;

    explicit OrderSheetController(QObject *parent = nullptr);
    ~OrderSheetController() override;

    // Starts following the order: the poll's first check comes one period later (or, for a hosted
    // order, at the next resume). route: the sheet's route on navigator; while another route is
    // above it a resume does nothing.
    void start(PaymentOrder order, std::optional<TelebirrPayee> payee, bool hosted, Navigator *navigator,
               int route);
    // The sheet has closed: timers stop, replies still in flight are dropped.
    Q_INVOKABLE void stop();

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    QString title() const;
    QString statusLine() const;
    QString face() const;
    bool hosted() const { return m_hosted; }
    bool submitting() const { return m_submitting; }
    bool refreshing() const { return m_refreshing; }
    bool underCheck() const { return m_underCheck; }
    bool confirming() const { return m_confirming; }
    int elapsed() const { return m_elapsed; }
    QString elapsedText() const;
    bool reassure() const;
    bool canReopen() const;
    bool hasPayee() const { return m_payee.has_value(); }
    QString payeeName() const { return m_payee ? m_payee->name : QString(); }
    QString payeeNumber() const { return m_payee ? m_payee->number : QString(); }
    QString orderStatus() const { return m_order.status; }
    const PaymentOrder &order() const { return m_order; }
    bool isOpen() const { return m_open; }

    // "I've paid — submit reference": the typed text, trimmed.
    Q_INVOKABLE void submitProof(const QString &text);
    // "Check again now" of the submitted face.
    Q_INVOKABLE void checkNow();
    // The hosted face's check button: confirming starts (once), then a check.
    Q_INVOKABLE void confirmNow();
    // "Reopen the payment page", when the page's address may be launched.
    Q_INVOKABLE void reopen();
    // The payee's number on the clipboard.
    Q_INVOKABLE void copyNumber();

    QCoro::Task<void> refresh(bool manual = false);
    QCoro::Task<void> submitProofNow(QString text);

signals:
    void viewChanged();
    void changed();
    // The order is paid: the sheet closes with true.
    void paid();

private:
    void schedulePoll();
    void scheduleTick();
    void beginConfirming();
    void stopConfirming();
    void onAppState(Qt::ApplicationState state);
    void onResume();
    std::optional<QString> pageAddress() const;
    void snack(const QString &title, const QString &detail, int kind);

    OrderSheetServices m_services;
    QPointer<QQuickItem> m_view;
    QPointer<Navigator> m_navigator;
    int m_route = -1;
    PaymentOrder m_input;
    PaymentOrder m_order;
    std::optional<TelebirrPayee> m_payee;
    bool m_hosted = false;
    bool m_open = false;
    bool m_submitting = false;
    bool m_refreshing = false;
    bool m_underCheck = false;
    bool m_confirming = false;
    int m_elapsed = 0;
    quint64 m_poll = 0;
    quint64 m_ticker = 0;
    Qt::ApplicationState m_appState = Qt::ApplicationActive;
};
