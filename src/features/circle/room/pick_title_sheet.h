#pragma once

#include "core/catalogue/api_content.h"
#include "features/circle/room/room_services.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Debouncer;
class QQuickItem;

// Opens the pick-title sheet with a heading over context's window and completes with the title
// the viewer tapped, or with none when the sheet closed without one.
QCoro::Task<std::optional<ApiContent>> showPickTitleSheet(QQuickItem *context, QString heading);

// The state of one pick-title sheet: a catalogue search 300 ms after the last change of the field
// (nothing for blank text), of which only the newest answer is applied; franchises are left out.
// Answers that arrive after the sheet closed are dropped.
class PickTitleController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showPickTitleSheet")
    Q_PROPERTY(QString heading READ heading CONSTANT)
    // Rows: title, posterUrl, meta (the type, and the year after "  ·  " when known).
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    // The line shown instead of the rows; empty while rows show.
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    static constexpr qint64 kDelayMs = 300;

    explicit PickTitleController(QString heading, QObject *parent = nullptr);
    ~PickTitleController() override;

    QString heading() const { return m_heading; }
    QVariantList results() const;
    bool searching() const { return m_searching; }
    QString message() const;
    const std::optional<QList<ApiContent>> &resultRecords() const { return m_results; }
    const std::optional<ApiContent> &chosen() const { return m_chosen; }

    // Every change of the search field.
    Q_INVOKABLE void textChanged(const QString &text);
    // A row's tap: the sheet closes with that title.
    Q_INVOKABLE void pick(int index);
    // The sheet is gone: what arrives later changes nothing.
    void close() { m_closed = true; }

    // One search, awaitable for tests.
    QCoro::Task<void> search(QString text);

    // The meta line of a row.
    static QString metaLine(const ApiContent &item);

signals:
    void changed();
    void picked();

private:
    RoomServices m_services;
    QString m_heading;
    std::unique_ptr<Debouncer> m_debouncer;
    quint64 m_generation = 0;
    std::optional<QList<ApiContent>> m_results;
    bool m_searching = false;
    bool m_closed = false;
    std::optional<ApiContent> m_chosen;
};
