#pragma once

#include "core/catalogue/api_content.h"
#include "features/collection/collection_filter_state.h"
#include "features/collection/collection_titles_model.h"
#include "features/browse/browse_query.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Debouncer;
class Scheduler;

// The browse page's state: the filters (opening on the curated preset), one page of titles from
// the service for them, the genre narrowing done here, and the 250 ms wait after each change.
// Only the newest request's answer counts; a catalogue refresh of the browse answer reloads
// without clearing what is shown.
class BrowseController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY gridChanged)
    Q_PROPERTY(CollectionTitlesModel *titles READ titles CONSTANT)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY gridChanged)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY gridChanged)
    Q_PROPERTY(QVariantMap filters READ filters NOTIFY changed)
    Q_PROPERTY(bool presetActive READ presetActive NOTIFY changed)
    // The "Filters" badge: active filters, plus one for the preset's countries.
    Q_PROPERTY(int badgeCount READ badgeCount NOTIFY changed)
    Q_PROPERTY(bool itemsHeld READ itemsHeld NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // "loading", "error", "empty" or "grid".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY changed)
    Q_PROPERTY(QStringList genreNames READ genreNames NOTIFY genresChanged)

public:
    static constexpr qint64 kDebounceMs = 250;

    explicit BrowseController(QObject *parent = nullptr);
    ~BrowseController() override;

    void classBegin() override {}
    void componentComplete() override;

    // Before the page completes (tests hand a ManualScheduler).
    void setScheduler(Scheduler &scheduler);

    double pageWidth() const { return m_pageWidth; }
    void setPageWidth(double width);
    CollectionTitlesModel *titles() { return &m_model; }
    int columns() const { return m_grid.columns; }
    double tileWidth() const { return m_grid.tileWidth; }
    double tileHeight() const { return m_grid.tileHeight; }
    QVariantMap filters() const { return m_filters.toMap(); }
    const CollectionFilterState &filterState() const { return m_filters; }
    bool presetActive() const { return m_presetActive; }
    int badgeCount() const { return m_filters.activeCount() + (m_presetActive ? 1 : 0); }
    bool itemsHeld() const { return m_items.has_value(); }
    QString countText() const;
    QString face() const;
    QString emptyDetail() const;
    QStringList genreNames() const { return m_genreNames; }
    int generation() const { return m_generation; }
    // The titles shown: the held page narrowed to the chosen genres.
    QList<ApiContent> visible() const;
    bool debouncePending() const;

    // The toolbar's onChanged.
    Q_INVOKABLE void setFilters(const QVariantMap &filters);
    void applyFilters(const CollectionFilterState &next);
    Q_INVOKABLE void retry();

signals:
    void changed();
    void gridChanged();
    void genresChanged();
    // A fetch finished and its answer was kept (tests).
    void settled();

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> loadGenres();
    void redraw();
    Debouncer &debouncer();

    Scheduler *m_scheduler = nullptr;
    std::unique_ptr<Debouncer> m_debouncer;
    double m_pageWidth = 0;
    BrowseGrid m_grid;
    CollectionFilterState m_filters = browsePresetFilters();
    bool m_presetActive = true;
    std::optional<QList<ApiContent>> m_items;
    qint64 m_total = 0;
    bool m_capped = false;
    bool m_error = false;
    int m_generation = 0;
    QStringList m_genreNames;
    CollectionTitlesModel m_model;
    QMetaObject::Connection m_updates;
};
