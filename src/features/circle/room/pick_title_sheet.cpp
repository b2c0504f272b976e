/*
 * Lets the viewer search the catalogue and choose one title, which the awaiting caller receives.
 * Typing goes through textChanged() to a debouncer, then to search(), whose filtered answer
 * becomes the rows; pick() copies one of them and signals. showPickTitleSheet() keeps the
 * controller through all of this and reads the choice after the popup is gone.
 */
#include "features/circle/room/pick_title_sheet.h"

#include "core/catalogue/catalogue_api.h"
#include "core/telemetry/debouncer.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/sheet_popups.h"

#include <QJSEngine>
#include <QPointer>
#include <QQuickItem>

namespace {
constexpr char kPickTitleSheet[] = "qrc:/Quintaro/Circle/PickTitleSheet.qml";
} // namespace

QCoro::Task<std::optional<ApiContent>> showPickTitleSheet(QQuickItem *context, QString heading)
{
    if (!context)
        co_return std::nullopt;
    auto *controller = new PickTitleController(std::move(heading));
    // QML must not collect the controller, because it is read again after the popup has ended.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    QPointer<PickTitleController> held(controller);
    QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(controller)}};
    auto sheet = showSheetPopup(context, QString::fromLatin1(kPickTitleSheet), std::move(properties));
    co_await std::move(sheet);
    std::optional<ApiContent> chosen;
    // held is null if the controller was destroyed during the wait; the answer is then none.
    if (held) {
        held->close();
        chosen = held->chosen();
        held->deleteLater();
    }
    co_return chosen;
}

PickTitleController::PickTitleController(QString heading, QObject *parent)
    : QObject(parent), m_services(RoomServices::current()), m_heading(std::move(heading)),
      m_debouncer(std::make_unique<Debouncer>(*m_services.scheduler, kDelayMs, this))
{
}

PickTitleController::~PickTitleController() = default;

QString PickTitleController::metaLine(const ApiContent &item)
{
    QString meta = item.typeLabel();
    if (item.year() > 0)
        meta += QStringLiteral("  \u00b7  ") + QString::number(item.year());
    return meta;
}

QVariantList PickTitleController::results() const
{
    QVariantList out;
    if (m_results)
        for (const ApiContent &item : *m_results)
            out << QVariantMap{{QStringLiteral("contentId"), item.contentId},
                               {QStringLiteral("title"), item.title},
                               {QStringLiteral("posterUrl"), item.posterUrl},
                               {QStringLiteral("meta"), metaLine(item)}};
    return out;
}

// Rows win over everything, so earlier results stay without a message while a new search runs. An
// empty answer gives way to the searching text during the next search, and no answer at all gives
// the opening hint.
QString PickTitleController::message() const
{
    if (m_results && !m_results->isEmpty())
        return {};
    if (m_searching)
        return QStringLiteral("Searching…");
    return m_results ? QStringLiteral("Nothing matched that.") : QStringLiteral("Find something to watch together.");
}

void PickTitleController::textChanged(const QString &text)
{
    m_debouncer->cancel();
    if (text.trimmed().isEmpty()) {
        m_results.reset();
        m_searching = false;
        emit changed();
        return;
    }
    // Set before the delay begins, so the wait of kDelayMs already counts as searching.
    m_searching = true;
    emit changed();
    QPointer<PickTitleController> self(this);
    m_debouncer->trigger([self, text] {
        if (self)
            runInBackground(self->search(text), lcCircle, "title search failed");
    });
}

void PickTitleController::pick(int index)
{
    // index counts within the filtered m_results, in the order results() gives: with 3 rows, 0 to
    // 2 pass and 3 is ignored.
    if (!m_results || index < 0 || index >= m_results->size() || m_closed)
        return;
    m_chosen = m_results->at(index);
    emit picked();
}

QCoro::Task<void> PickTitleController::search(QString text)
{
    // Searches may overlap: if number 1 answers after number 2 has begun, 1 no longer equals
    // m_generation and is dropped.
    const quint64 generation = ++m_generation;
    QPointer<PickTitleController> self(this);
    std::optional<QList<ApiContent>> found;
    try {
        auto searching = fetchSearch(text.trimmed(), std::nullopt, *m_services.client);
        found = co_await std::move(searching);
    } catch (...) {
        // A failure is applied as an empty answer, so found has a value when it is dereferenced
        // below.
        found = QList<ApiContent>();
    }
    if (!self || m_closed || generation != m_generation)
        co_return;
    QList<ApiContent> kept;
    // Either sign of a franchise is enough to leave an item out: its type or a franchise slug.
    for (const ApiContent &item : std::as_const(*found))
        if (item.contentType != QLatin1String("FRANCHISE") && !item.franchiseSlug)
            kept << item;
    m_results = std::move(kept);
    m_searching = false;
    emit changed();
}

#include "moc_pick_title_sheet.cpp"
