#pragma once

#include "core/catalogue/api_content.h"
#include "core/telemetry/debouncer.h"

#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <utility>

class ApiClient;

// The add-titles sheet of a list page over the window of context: a centred dialog in the wide
// layout, a bottom sheet otherwise. Completes with the net counts (added, removed) of the
// changes made in it, however it was closed: each change was confirmed by the service already.
QCoro::Task<std::pair<int, int>> showAddToListSheet(QQuickItem *context, QSet<qint64> held, qint64 listId,
                                                    QString listName);

// The state of the add-titles sheet: a catalogue search 300 ms after the last keystroke (only
// the newest reply counts), and one add or remove request per title at a time, shown only once
// the service has confirmed it.
class AddTitlesController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showAddToListSheet")
    Q_PROPERTY(QString listName READ listName CONSTANT)
    // Result rows: contentId, title, posterUrl, meta (type and year), rating.
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    // Whether a search has answered since the field last held text.
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY resultsChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    // Moves whenever a title's busy or in-list state changes.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static constexpr qint64 kDebounceMs = 300;

    AddTitlesController(qint64 listId, QString listName, QSet<qint64> opening,
                        Scheduler &scheduler = Scheduler::system(), QObject *parent = nullptr);

    // Tests point the controller at their own client; otherwise the process-wide one.
    void setClient(ApiClient *client) { m_client = client; }
    // Where failure messages are shown.
    void setView(QQuickItem *view) { m_view = view; }

    QString listName() const { return m_listName; }
    QVariantList results() const { return m_resultRows; }
    bool hasResults() const { return m_hasResults; }
    bool searching() const { return m_searching; }
    bool failed() const { return m_failed; }
    int revision() const { return m_revision; }

    Q_INVOKABLE bool isInList(qint64 contentId) const { return m_inList.contains(contentId); }
    Q_INVOKABLE bool isBusy(qint64 contentId) const { return m_busy.contains(contentId); }
    // Every change of the search field's text.
    Q_INVOKABLE void textChanged(const QString &text);
    // A row's button.
    Q_INVOKABLE void toggle(qint64 contentId);
    QCoro::Task<void> toggleNow(qint64 contentId);

    // The sheet is gone: answers that arrive later change nothing.
    void close();
    // (added, removed): the net change against the opening set.
    std::pair<int, int> edits() const;
    QSet<qint64> inList() const { return m_inList; }

signals:
    void resultsChanged();
    void searchingChanged();
    void failedChanged();
    void revisionChanged();

private:
    ApiClient &client() const;
    QCoro::Task<void> search(QString text);
    void setSearching(bool searching);
    void setFailed(bool failed);
    void bump();

    qint64 m_listId;
    QString m_listName;
    QSet<qint64> m_opening;
    QSet<qint64> m_inList;
    QSet<qint64> m_busy;
    QList<ApiContent> m_results;
    QVariantList m_resultRows;
    bool m_hasResults = false;
    bool m_searching = false;
    bool m_failed = false;
    bool m_closed = false;
    int m_generation = 0;
    int m_revision = 0;
    ApiClient *m_client = nullptr;
    QPointer<QQuickItem> m_view;
    Debouncer m_debounce;
};
