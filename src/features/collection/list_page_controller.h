#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/list_records.h"
#include "features/collection/collection_fetch.h"

#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;

// What an opener knows of the list it opens.
struct ListPageArgs
{
    qint64 id = 0;
    bool owned = false;
    QString name;
    std::optional<QString> description;
    qint64 itemCount = 0;
    std::optional<QString> ownerName;
    std::optional<QString> ownerImage;
    std::optional<QString> owner;
};

// Pushes the list's page beside context and completes when it closes: true when the list was
// deleted there, none when the viewer went back.
QCoro::Task<std::optional<bool>> openList(QQuickItem *context, ListPageArgs args);

// The header's "by Ana  ·  12 items" (the name part only with a name).
QString listByline(const std::optional<QString> &ownerName, qint64 itemCount);
// "Added 2 titles", "Removed 1 title", "Added 2 titles, removed 1"; "" for no change.
QString listEditsLabel(int added, int removed);

class ListPageController;

// The owner's removal for the list page's collection screen.
class ListTitleRemover : public CollectionRemover
{
    Q_OBJECT
public:
    explicit ListTitleRemover(ListPageController *page);
    QCoro::Task<bool> removeTitle(qint64 contentId) override;

private:
    ListPageController *m_page;
};

// The state of a list page: the header's texts as the opener gave them and each load replaces
// them, the viewer's saved flag, whether the viewer owns the list, and the owner's actions. It is
// the source of the page's collection screen.
class ListPageController : public CollectionSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 listId READ listId WRITE setListId NOTIFY configured)
    Q_PROPERTY(bool owned MEMBER m_owned NOTIFY configured)
    Q_PROPERTY(QString ownerName READ ownerName WRITE setOwnerName NOTIFY configured)
    Q_PROPERTY(QString ownerImage READ ownerImage WRITE setOwnerImage NOTIFY configured)
    Q_PROPERTY(QString owner READ owner WRITE setOwner NOTIFY configured)
    // Where messages and dialogs show; the page itself.
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY configured)

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY headerChanged)
    Q_PROPERTY(QString description READ description NOTIFY headerChanged)
    Q_PROPERTY(qint64 itemCount READ itemCount WRITE setItemCount NOTIFY headerChanged)
    Q_PROPERTY(QString byline READ byline NOTIFY headerChanged)
    Q_PROPERTY(bool isPublic READ isPublic NOTIFY headerChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY ownerChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY savedChanged)
    // Counts the owner's additions: the page's titles are loaded afresh on each.
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY reloadCounterChanged)
    // The collection screen's remover: only the owner's page hands it over.
    Q_PROPERTY(QObject *remover READ remover CONSTANT)

public:
    explicit ListPageController(QObject *parent = nullptr);

    // Tests point the controller at their own client and sign-in service.
    void setClient(ApiClient *client) { m_client = client; }
    void setAuth(AuthService *auth);

    qint64 listId() const { return m_id; }
    void setListId(qint64 id);
    QString ownerName() const { return m_ownerName.value_or(QString()); }
    void setOwnerName(const QString &name);
    QString ownerImage() const { return m_ownerImage.value_or(QString()); }
    void setOwnerImage(const QString &image);
    QString owner() const { return m_owner.value_or(QString()); }
    void setOwner(const QString &owner);
    void configure(const ListPageArgs &args);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description.value_or(QString()); }
    Q_INVOKABLE void setDescription(const QVariant &description);
    qint64 itemCount() const { return m_itemCount; }
    void setItemCount(qint64 count);
    QString byline() const { return listByline(m_ownerName, m_itemCount); }
    bool isPublic() const;
    bool canAdd() const;
    bool saved() const { return m_saved.value_or(false); }
    std::optional<bool> savedKnown() const { return m_saved; }
    bool busy() const { return m_busy; }
    int reloadCounter() const { return m_reloadCounter; }
    QObject *remover() const { return m_remover; }
    std::optional<QString> visibility() const { return m_visibility; }
    // The content ids of the last loaded titles.
    QSet<qint64> heldIds() const;

    // At creation: whether the viewer saved the list.
    Q_INVOKABLE void loadSaved();
    QCoro::Task<void> loadSavedNow();
    // The titles' fetch: the detail, logged, taken into the header, as a page of titles.
    QCoro::Task<ApiPage> load();
    QCoro::Task<ApiPage> collectionPage() override { return load(); }

    Q_INVOKABLE void toggleSaved();
    QCoro::Task<void> toggleSavedNow();
    Q_INVOKABLE void deleteList();
    QCoro::Task<void> deleteListNow();
    Q_INVOKABLE void editList();
    QCoro::Task<void> editListNow();
    Q_INVOKABLE void addTitles();
    QCoro::Task<void> addTitlesNow();
    // The owner's removal badge (the collection screen takes the row off and puts it back):
    // false, reported, when the service refuses.
    QCoro::Task<bool> removeTitleNow(qint64 contentId);

signals:
    void configured();
    void headerChanged();
    void ownerChanged();
    void savedChanged();
    void reloadCounterChanged();
    // The list is gone: the page closes with true.
    void deleted();

private:
    ApiClient &client() const;
    AuthService &auth() const;
    void message(const QString &title, const QString &detail, int kind);

    ApiClient *m_client = nullptr;
    AuthService *m_auth = nullptr;
    QPointer<QQuickItem> m_view;
    qint64 m_id = 0;
    bool m_owned = false;
    std::optional<QString> m_ownerName;
    std::optional<QString> m_ownerImage;
    std::optional<QString> m_owner;

    QString m_name;
    std::optional<QString> m_description;
    qint64 m_itemCount = 0;
    std::optional<ApiListDetail> m_detail;
    std::optional<QString> m_visibility;
    std::optional<bool> m_saved;
    bool m_busy = false;
    int m_reloadCounter = 0;
    ListTitleRemover *m_remover = nullptr;
};
