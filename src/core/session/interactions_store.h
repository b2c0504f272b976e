#pragma once

#include "core/session/interaction.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class ApiClient;
class AuthService;
class InteractionEvents;
class QJSEngine;
class QQmlEngine;

// The signed-in viewer's marks as three sets of title ids. A flip shows at once, is sent to the
// service and is undone when the service refuses. Marking a title watched also takes it off
// the watchlist.
class InteractionsStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Raised on every change of the sets, so bindings that call has() re-evaluate.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)

public:
    InteractionsStore(ApiClient &api, AuthService &auth, InteractionEvents &events, QObject *parent = nullptr);
    static InteractionsStore &instance();
    static InteractionsStore *create(QQmlEngine *, QJSEngine *);

    bool has(Interaction kind, qint64 contentId) const;
    // For views: kind by its path word ("watchlist", "watched", "liked").
    Q_INVOKABLE bool has(const QString &kind, qint64 contentId) const;

    // The new state; throws the request's ApiException after the local state was rolled back.
    QCoro::Task<bool> toggle(Interaction kind, qint64 contentId);
    // Never throws.
    QCoro::Task<void> load();
    void clear();
    void clearKind(Interaction kind);

    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    // Writes sent and not answered, per kind; a kind without any has no entry.
    const QMap<Interaction, int> &writesInFlight() const { return m_writesInFlight; }
    const QSet<qint64> &marks(Interaction kind) const { return m_sets[std::size_t(kind)]; }
    int revision() const { return m_revision; }

signals:
    void changed();

private:
    void followViewer();
    void notify();
    void retire(Interaction kind);
    void setMark(Interaction kind, qint64 contentId, bool active);
    QCoro::Task<void> settleWatchlist(qint64 contentId, int generation);
    QCoro::Task<void> fetchFor(int generation, SharedTask<void> earlier);

    ApiClient &m_api;
    AuthService &m_auth;
    InteractionEvents &m_events;
    std::array<QSet<qint64>, 3> m_sets;
    bool m_loaded = false;
    bool m_loading = false;
    std::optional<QString> m_loadedFor; // the user whose marks the sets hold or are loading
    int m_generation = 0;               // raised by clear(): late answers are dropped
    SharedTask<void> m_load;
    QMap<Interaction, int> m_writesInFlight;
    int m_revision = 0;
};
