#pragma once

#include "features/profile/data/profile_api.h"
#include "features/profile/own_counters.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;
class InteractionEvents;
class InteractionsStore;

// What a profile page works with. The running program uses the process-wide ones; tests put
// their own in place.
struct ProfileServices {
    ApiClient *client = nullptr;
    AuthService *auth = nullptr;
    InteractionsStore *interactions = nullptr;
    InteractionEvents *events = nullptr;

    static ProfileServices current();
    // none: the process-wide ones again.
    static void replace(std::optional<ProfileServices> services);
};

// The state of one member's profile page: the profile first, then its counters, reviews and the
// viewer's relationship in one step; an optimistic follow; and, on the viewer's own profile,
// counters that follow the viewer's marks at once. Every wait is followed by a check that the
// page still exists.
class UserProfileController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where messages are shown.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY changed)
    // What the opener knew: the bare handle, and the name and avatar shown until the profile comes.
    Q_PROPERTY(QString handle MEMBER m_handle NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_openerName NOTIFY changed)
    Q_PROPERTY(QString avatarUrl MEMBER m_openerAvatar NOTIFY changed)

    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString image READ image NOTIFY changed)
    Q_PROPERTY(QString handleLabel READ handleLabel NOTIFY changed)
    Q_PROPERTY(QString joinedLabel READ joinedLabel NOTIFY changed)
    Q_PROPERTY(bool premium READ premium NOTIFY changed)
    Q_PROPERTY(bool following READ following NOTIFY changed)
    Q_PROPERTY(bool followBusy READ followBusy NOTIFY changed)
    Q_PROPERTY(bool isSelf READ isSelf NOTIFY changed)
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY changed)
    // Each: label, value (the counter as shown).
    Q_PROPERTY(QVariantList statCells READ statCells NOTIFY changed)
    // Each: contentId, title, poster, contentType.
    Q_PROPERTY(QVariantList recentlyWatched READ recentlyWatched NOTIFY changed)
    // Each: contentId, title, typeLabel, posterUrl, hasRating, stars, body, score, dateLabel.
    Q_PROPERTY(QVariantList reviews READ reviews NOTIFY changed)
    // Each: the fields of a list card (id, name, description, itemCount, owner, ownerName,
    // ownerImage, saves, score, editedLabel, previewPosters, isPrivate).
    Q_PROPERTY(QVariantList lists READ lists NOTIFY changed)
    // The title of the page of all lists: the member's handle with "@".
    Q_PROPERTY(QString listsTitle READ listsTitle NOTIFY changed)

public:
    explicit UserProfileController(QObject *parent = nullptr);
    UserProfileController(ProfileServices services, QObject *parent = nullptr);
    ~UserProfileController() override;

    // Loads the profile once; later calls do nothing.
    Q_INVOKABLE void start();
    // The Follow control's tap: ignored while nothing is loaded or a change is under way.
    Q_INVOKABLE void toggleFollow();

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool loaded() const { return m_profile.has_value(); }
    bool failed() const { return m_failed; }
    QString displayName() const;
    QString image() const;
    QString handleLabel() const;
    QString joinedLabel() const;
    bool premium() const { return m_profile && m_profile->user.premium; }
    bool following() const { return m_following; }
    bool followBusy() const { return m_followBusy; }
    bool isSelf() const;
    bool hasStats() const { return m_stats.has_value(); }
    QVariantList statCells() const;
    QVariantList recentlyWatched() const;
    QVariantList reviews() const;
    QVariantList lists() const;
    QString listsTitle() const;

    const OwnCounters &counters() const { return m_counters; }

signals:
    void changed();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> reloadStats();
    QCoro::Task<void> changeFollow(bool target);
    void onInteraction();
    void tell(const QString &title, const QString &detail, bool error);

    ProfileServices m_services;
    QPointer<QQuickItem> m_view;
    QString m_handle;
    QString m_openerName;
    QString m_openerAvatar;
    bool m_started = false;

    std::optional<ApiProfile> m_profile;
    std::optional<ApiProfileStats> m_stats;
    QList<ApiUserReview> m_reviews;
    bool m_failed = false;
    bool m_following = false;
    bool m_followBusy = false;
    OwnCounters m_counters;
};
