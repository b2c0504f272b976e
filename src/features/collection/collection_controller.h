/*
 * Declares the object a collection page binds to: configuration goes in through properties, and
 * the derived state comes out through getters that share a few notify signals. Most getters
 * compute their answer on demand from the loaded items, the filter state and the titles model, so
 * changed() has to follow whatever alters one of those. The page is configured first and starts
 * working at componentComplete(). Several fields exist only to record which of these steps has
 * already happened.
 */
#pragma once

#include "features/collection/collection_fetch.h"
#include "features/collection/collection_filter_state.h"
#include "features/collection/collection_titles_model.h"
#include "features/collection/collection_view.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of one open collection screen: its titles loaded once through `fetch`, the filters,
// watch status, dimming and grid/list choice over them, and removal. Everything but the
// grid/list choice (StructureChoice) lives and dies with the page.
class CollectionController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool showFilters MEMBER m_showFilters NOTIFY configChanged)
    Q_PROPERTY(bool showWatchStatus MEMBER m_showWatchStatus NOTIFY configChanged)
    Q_PROPERTY(bool showCount MEMBER m_showCount NOTIFY configChanged)
    Q_PROPERTY(bool allowListView READ allowListView WRITE setAllowListView NOTIFY configChanged)
    Q_PROPERTY(bool numbered MEMBER m_numbered NOTIFY configChanged)
    // {kind, ...}: see runCollectionFetch. Read once, when the page is created.
    Q_PROPERTY(QVariantMap fetch MEMBER m_fetch)
    // A CollectionRemover: with one, every card and row carries the removal badge.
    Q_PROPERTY(QObject *remover READ remover WRITE setRemover NOTIFY configChanged)
    Q_PROPERTY(bool removable READ removable NOTIFY configChanged)
    // The content width the page is laid out in (the shell's width cap reports it).
    Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY gridChanged)

    Q_PROPERTY(CollectionTitlesModel *titles READ titles CONSTANT)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY gridChanged)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY gridChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(qint64 count READ count NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(int watchedCount READ watchedCount NOTIFY changed)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
    // "skeleton", "error", "empty" or "titles".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY changed)
    Q_PROPERTY(QString messageDetail READ messageDetail NOTIFY changed)
    Q_PROPERTY(QVariantMap filters READ filters NOTIFY changed)
    Q_PROPERTY(QStringList genreNames READ genreNames NOTIFY genresChanged)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool dimWatched READ dimWatched NOTIFY changed)
    // Rows are shown (the switch is on and the page allows them).
    Q_PROPERTY(bool listView READ listView NOTIFY changed)
    Q_PROPERTY(bool showSwitch READ showSwitch NOTIFY changed)

public:
    explicit CollectionController(QObject *parent = nullptr);
    ~CollectionController() override;

    // Nothing to prepare here: work waits for componentComplete(), when the initial property
    // values are in place.
    void classBegin() override {}
    void componentComplete() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool allowListView() const { return m_allowListView; }
    void setAllowListView(bool allow);
    QObject *remover() const { return m_remover; }
    void setRemover(QObject *remover);
    bool removable() const { return !m_remover.isNull(); }
    double pageWidth() const { return m_pageWidth; }
    void setPageWidth(double width);

    // The model's address stays the same for the controller's life, which is why the property can
    // be CONSTANT; its contents change through redraw().
    CollectionTitlesModel *titles() { return &m_model; }
    int columns() const { return m_grid.columns; }
    double tileWidth() const { return m_grid.tileWidth; }
    double rowHeight() const { return m_grid.rowHeight; }
    // True once a page has arrived, even one without titles. It stays false while waiting and
    // after a failed load.
    bool loaded() const { return m_items.has_value(); }
    bool failed() const { return m_failed; }
    int itemCount() const { return m_items ? int(m_items->size()) : 0; }
    qint64 count() const;
    // Empty until the load succeeds, so that the page does not claim a count of zero while it
    // waits.
    QString countText() const { return loaded() ? collectionCountLabel(count()) : QString(); }
    int watchedCount() const;
    int shownCount() const { return m_model.count(); }
    QString face() const;
    QString messageTitle() const;
    QString messageDetail() const;
    QVariantMap filters() const { return m_filters.toMap(); }
    QStringList genreNames() const { return m_genreNames; }
    QString status() const { return watchStatusKey(m_status); }
    bool dimWatched() const { return m_dimWatched; }
    // The viewer's choice is kept in m_listView even while the page disallows rows, and applies
    // again once they are allowed.
    bool listView() const { return m_allowListView && m_listView; }
    // loaded() has to be tested before m_items is dereferenced. The unfiltered list is what
    // counts, so the switch stays visible when filters hide every title.
    bool showSwitch() const { return m_allowListView && loaded() && !m_items->isEmpty(); }
    // A reference into the controller's own list, or to a shared empty one before loading.
    // Removals and a finished load change what it refers to, so callers should not hold it across
    // those.
    const QList<CollectionEntry> &items() const;
    const CollectionFilterState &filterState() const { return m_filters; }

    Q_INVOKABLE void setFilters(const QVariantMap &filters);
    void applyFilters(const CollectionFilterState &filters);
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void setDimWatched(bool dim);
    Q_INVOKABLE void setListView(bool listView);
    // The title a card or row of this page shows, by the key the model gives it.
    Q_INVOKABLE void remove(const QString &key);
    // The awaitable form of remove(). It completes after the service has answered and a failed
    // removal has been undone.
    QCoro::Task<void> removeEntry(quint64 key);

signals:
    void titleChanged();
    void configChanged();
    void gridChanged();
    // Covers everything derived from items, filters, status and layout; redraw() emits it after
    // the model has been updated.
    void changed();
    void genresChanged();
    // The load finished (either way), for tests.
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadGenres();
    void redraw();
    bool isWatched(const ApiContent &title) const;

    QString m_title;
    bool m_showFilters = false;
    bool m_showWatchStatus = false;
    bool m_showCount = true;
    bool m_allowListView = true;
    bool m_numbered = false;
    // Describes what to load; its "kind" entry picks the loader.
    QVariantMap m_fetch;
    // Not owned. The pointer clears itself when the remover is destroyed, after which
    // removeEntry() does nothing.
    QPointer<CollectionRemover> m_remover;
    double m_pageWidth = 0;
    // Derived from m_pageWidth in setPageWidth() and never set on its own, so the two stay in
    // step.
    CollectionGrid m_grid;

    // Set by componentComplete(); before that, setters such as setTitle() store without drawing.
    bool m_started = false;
    WatchStatus m_status = WatchStatus::All;
    bool m_dimWatched = false;
    CollectionFilterState m_filters;
    QStringList m_genreNames;
    bool m_listView = false;
    // Tells whether m_listView holds a real choice, stored or made here, and not just its initial
    // false.
    bool m_listViewRead = false;
    // Set once the viewer picks a layout on this page. A later title change then saves that pick
    // under the new title and does not load the new title's own.
    bool m_chosenHere = false;
    // Unset means no page has arrived; an empty list means the collection has no titles. face()
    // depends on the difference.
    std::optional<QList<CollectionEntry>> m_items;
    std::optional<qint64> m_total;
    bool m_failed = false;
    // Only ever counts up, so a key is not reused within the page's life. 0 is never handed out.
    quint64 m_nextKey = 1;
    CollectionTitlesModel m_model;
};
