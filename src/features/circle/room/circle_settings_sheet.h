#pragma once

#include "features/circle/data/circle_records.h"
#include "features/circle/room/room_services.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class CircleSettingsController;
class Debouncer;

// A settings sheet made in a quiet moment before its button is pressed, not shown: its making is
// the greater part of opening it. It shows the detail it was made with, so it serves only while
// the circle's detail is still that; gone unopened, it takes its sheet with it.
class PreparedCircleSettings
{
public:
    // None when context has no window or navigator to show it in.
    static std::unique_ptr<PreparedCircleSettings> make(QQuickItem *context, const CircleDetail &detail);
    ~PreparedCircleSettings();
    PreparedCircleSettings(const PreparedCircleSettings &) = delete;
    PreparedCircleSettings &operator=(const PreparedCircleSettings &) = delete;

    bool shows(const CircleDetail &detail) const;

private:
    PreparedCircleSettings() = default;
    friend QCoro::Task<bool> showCircleSettingsSheet(QQuickItem *, CircleDetail, std::function<void()>,
                                                     std::unique_ptr<PreparedCircleSettings>);

    CircleDetail m_detail;
    QPointer<CircleSettingsController> m_controller;
    QPointer<QObject> m_popup;
};

// Opens the settings of a circle over context's window and completes when the sheet is gone: yes
// when the viewer left the circle, no otherwise. risen runs once the sheet has risen into place.
// A prepared sheet of the same detail is opened rather than a new one made.
QCoro::Task<bool> showCircleSettingsSheet(QQuickItem *context, CircleDetail detail, std::function<void()> risen = {},
                                          std::unique_ptr<PreparedCircleSettings> prepared = {});

// The state of one settings sheet: its own copy of the members, the people search, the people
// with an add or a remove under way, and the copied invite link. Nothing changes before the
// service accepted it. The sheet lives as long as this object; whatever arrives after it has
// gone is dropped.
class CircleSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with its circle by showCircleSettingsSheet")
    // Where messages are shown.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString faceImage READ faceImage CONSTANT)
    Q_PROPERTY(QString faceLetter READ faceLetter CONSTANT)
    Q_PROPERTY(bool canRename READ canRename CONSTANT)
    Q_PROPERTY(QString inviteUrl READ inviteUrl CONSTANT)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    // Each: id, label, initial, image, owner (the role), removable.
    Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
    // The same rows as a model of one role: a list makes the fields only of the rows it shows.
    Q_PROPERTY(QAbstractItemModel *memberRows READ memberRows CONSTANT)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY membersChanged)
    // Each: id, label, initial, image. Absent (hasResults no) at start and after the field emptied.
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY resultsChanged)
    Q_PROPERTY(QStringList busyIds READ busyIds NOTIFY changed)

public:
    static constexpr qint64 kSearchDelayMs = 300;

    CircleSettingsController(CircleDetail detail, QObject *parent = nullptr);
    ~CircleSettingsController() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    QString name() const { return m_detail.name; }
    QString faceImage() const { return m_detail.image.value_or(QString()); }
    QString faceLetter() const;
    bool canRename() const { return m_detail.isOwner; }
    QString inviteUrl() const { return m_detail.inviteUrl().value_or(QString()); }
    bool copied() const { return m_copied; }
    QVariantList members() const;
    QAbstractItemModel *memberRows() const;
    // One member's fields, as each of `members`.
    QVariantMap memberFields(const CircleMember &member) const;
    int memberCount() const { return int(m_members.size()); }
    const QList<CircleMember> &memberRecords() const { return m_members; }
    QVariantList results() const;
    bool hasResults() const { return m_results.has_value(); }
    QStringList busyIds() const { return m_busy; }

    // Close: saves a changed name first, then finishes with no.
    Q_INVOKABLE void close(const QString &typedName);
    Q_INVOKABLE void copyInvite();
    // Every change of the search field.
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void add(const QString &userId);
    Q_INVOKABLE void remove(const QString &userId);
    Q_INVOKABLE void leave();
    // The sheet's entrance has ended: it stands in place.
    Q_INVOKABLE void markRisen() { emit risen(); }

    // The steps, awaitable for tests.
    QCoro::Task<void> closeTask(QString typedName);
    QCoro::Task<void> addTask(QString userId);
    QCoro::Task<void> removeTask(QString userId);
    QCoro::Task<void> leaveTask();

signals:
    void viewChanged();
    void changed();
    void membersChanged();
    void resultsChanged();
    // The sheet closes with this answer: yes when the viewer left.
    void finished(bool left);
    void risen();

private:
    QCoro::Task<void> runSearch(QString text, quint64 serial);
    void setBusy(const QString &id, bool busy);
    void snack(const QString &title, const QString &detail);

    RoomServices m_services;
    QPointer<QQuickItem> m_view;
    CircleDetail m_detail;
    QList<CircleMember> m_members;
    std::unique_ptr<QAbstractListModel> m_memberRows;
    std::optional<QList<SocialUser>> m_results;
    QStringList m_busy;
    bool m_copied = false;
    bool m_closing = false;
    std::unique_ptr<Debouncer> m_debouncer;
    // Only the newest search's reply is applied.
    quint64 m_searchSerial = 0;
};
