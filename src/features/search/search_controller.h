#pragma once

#include "features/search/search_category.h"
#include "core/telemetry/debouncer.h"
#include "features/search/search_results_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ApiClient;

// The state of one opening of the search overlay: the field's text, the category, the answer of
// the latest search and the idle face's popular terms. A search starts a pause after the last
// change of the field (caret and selection moves count), at once on Enter, a category change or
// a retry; an answer is applied only while its query key (category and trimmed text) is the
// latest one started.
class SearchController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString face READ face NOTIFY faceChanged)
    Q_PROPERTY(int category READ category NOTIFY categoryChanged)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY categoryChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY categoryChanged)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)
    Q_PROPERTY(SearchResultsModel *results READ results CONSTANT)
    Q_PROPERTY(int expandedIndex READ expandedIndex NOTIFY expandedIndexChanged)
    Q_PROPERTY(QStringList popular READ popular NOTIFY popularChanged)
    Q_PROPERTY(bool popularLoaded READ popularLoaded NOTIFY popularChanged)
    Q_PROPERTY(int debounceInterval READ debounceInterval WRITE setDebounceInterval NOTIFY debounceIntervalChanged)
    // Where titles and franchises open: the view the overlay was opened from.
    Q_PROPERTY(QQuickItem *opener READ opener WRITE setOpener NOTIFY openerChanged)

public:
    static constexpr int kDebounceMs = 300;

    // Where the pause is measured: the app's timers unless a test hands its own (taken when a
    // controller is made).
    static void useScheduler(Scheduler *scheduler);

    explicit SearchController(QObject *parent = nullptr);
    SearchController(ApiClient &client, QObject *parent = nullptr);
    ~SearchController() override;

    QString text() const { return m_text; }
    // "idle" (recent and popular terms), "failed", "waiting", "empty" or "results".
    QString face() const;
    int category() const { return static_cast<int>(m_category); }
    QString categoryLabel() const { return search_category::label(m_category); }
    QString hint() const { return search_category::hint(m_category); }
    QVariantList categories() const;
    bool menuOpen() const { return m_menuOpen; }
    void setMenuOpen(bool open);
    SearchResultsModel *results() { return &m_results; }
    int expandedIndex() const { return m_expanded; }
    QStringList popular() const { return m_popular.value_or(QStringList()); }
    bool popularLoaded() const { return m_popular.has_value(); }
    int debounceInterval() const { return int(m_debounce.delayMs()); }
    void setDebounceInterval(int ms);
    QQuickItem *opener() const { return m_opener; }
    void setOpener(QQuickItem *opener);
    // The key of the latest search started: "movie:dune".
    QString lastQueryKey() const { return m_lastKey; }

    // Loads the recent terms and the popular ones; once per opening.
    Q_INVOKABLE void start();
    // Any change of the field: its text, its caret or its selection.
    Q_INVOKABLE void edited(const QString &text);
    // Enter: records the text and searches at once.
    Q_INVOKABLE void submit();
    // The category menu closed: with a category index, or -1 without a choice.
    Q_INVOKABLE void chooseCategory(int index);
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void retry();
    // Records the typed text, asks the overlay to close, then opens the title or franchise.
    Q_INVOKABLE void openResult(int row);
    // Both leave the overlay open; the player and the sheet open from the opener's view.
    Q_INVOKABLE void stream(int row);
    Q_INVOKABLE void download(int row);

signals:
    void textChanged();
    void faceChanged();
    void categoryChanged();
    void menuOpenChanged();
    void expandedIndexChanged();
    void popularChanged();
    void debounceIntervalChanged();
    void openerChanged();
    void closeRequested();
    // A search went out (after the pause, or at once): its query key.
    void searchStarted(const QString &key);

private:
    QString trimmed() const { return m_text.trimmed(); }
    void setFace(bool failed, bool resultsLoaded);
    void setExpanded(int row);
    void resetResults();
    QCoro::Task<void> search();
    QCoro::Task<void> loadPopular();
    QCoro::Task<void> runStream(int row, QPointer<QQuickItem> context);

    ApiClient &m_client;
    QString m_text;
    SearchCategory m_category = SearchCategory::all;
    QString m_lastKey;
    bool m_failed = false;
    bool m_loaded = false; // results hold the answer of the current key
    bool m_menuOpen = false;
    bool m_started = false;
    int m_expanded = -1;
    int m_rowsGeneration = 0;
    std::optional<QStringList> m_popular;
    SearchResultsModel m_results;
    Debouncer m_debounce;
    QPointer<QQuickItem> m_opener;
};
