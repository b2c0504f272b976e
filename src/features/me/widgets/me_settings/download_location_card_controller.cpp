/*
 * Presents the shared download location as a path, a label and a menu of codes, and carries out
 * the menu's choice. Nothing about the folder is cached here: getters ask DownloadLocation each
 * time, and its changed signal is passed on so that the view reads them again. choose() hands a
 * code to apply(), which holds the busy flag until the location has answered or thrown. Both
 * objects are held weakly, because either may go away while a change is suspended.
 */
#include "features/me/widgets/me_settings/download_location_card_controller.h"

#include "core/telemetry/error_box.h"
#include "core/widgets/app_snack_bar.h"
#include "features/download/engine/download_location.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcLocationCard, "quintaro.settings")

} // namespace

DownloadLocationCardController::DownloadLocationCardController(QObject *parent)
    : DownloadLocationCardController(DownloadLocation::instance(), parent)
{
}

DownloadLocationCardController::DownloadLocationCardController(DownloadLocation &location, QObject *parent)
    : QObject(parent), m_location(&location)
{
    connect(&location, &DownloadLocation::changed, this, &DownloadLocationCardController::changed);
}

QString DownloadLocationCardController::path() const
{
    return m_location ? m_location->displayPath() : QString();
}

QString DownloadLocationCardController::label() const
{
    return m_location ? m_location->displayLabel() : QString();
}

// Counts the non-empty pieces between slashes of either kind. "/srv/media" has two and is returned
// whole; "/srv/media/films" has three and, with the short label "media/films", gives
// "…/media/films". A backslash in the label selects a backslash after the ellipsis.
QString DownloadLocationCardController::tailPath(const QString &path, const QString &shortLabel)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    if (path.split(separators, Qt::SkipEmptyParts).size() <= 2)
        return path;
    const QChar separator = shortLabel.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    return QStringLiteral("…") + separator + shortLabel;
}

// Each entry's first element is the code that choose() takes back. A custom folder uses its own
// path as code, which is why apply() treats any code other than the two constants as a path.
QVariantList DownloadLocationCardController::menuItems() const
{
    if (!m_location)
        return {};
    QVariantList items{QVariant(QVariantList{QString::fromLatin1(kDefaultCode), m_location->defaultLabel()})};
    if (const std::optional<QString> custom = m_location->customRoot())
        items.append(QVariant(QVariantList{*custom, DownloadLocation::shortLabel(*custom)}));
    items.append(QVariant(QVariantList{QString::fromLatin1(kPickCode), QStringLiteral("Choose folder…")}));
    return items;
}

// Returns the same codes as menuItems(), so the current folder can be matched to its entry.
QString DownloadLocationCardController::selected() const
{
    const std::optional<QString> custom = m_location ? m_location->customRoot() : std::nullopt;
    return custom ? *custom : QString::fromLatin1(kDefaultCode);
}

void DownloadLocationCardController::choose(const QString &code)
{
    if (m_busy || !m_location)
        return;
    // The returned task is not awaited; the coroutine carries on by itself and handles its own
    // exceptions.
    apply(code);
}

void DownloadLocationCardController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// The code is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<void> DownloadLocationCardController::apply(QString code)
{
    // Weak local copies: after a co_await, members may be touched only once self has been checked,
    // since the card can be destroyed in the meantime.
    const QPointer<DownloadLocationCardController> self(this);
    const QPointer<DownloadLocation> location = m_location;
    setBusy(true);
    try {
        if (code == QLatin1String(kDefaultCode)) {
            co_await location->choose(std::nullopt);
        } else if (code == QLatin1String(kPickCode)) {
            const FolderPickOutcome outcome = co_await location->pickFolder();
            // Only an unusable folder is reported to the viewer; any other outcome ends without a
            // message.
            if (outcome == FolderPickOutcome::unusable && self && self->m_view)
                showAppSnackBar(self->m_view,
                                {QStringLiteral("Could not use that folder"),
                                 QStringLiteral("Pick a folder inside your own storage that opens as a normal path."),
                                 AppSnackKind::Error,
                                 {}});
        } else {
            co_await location->choose(code);
        }
    } catch (const std::exception &error) {
        // Nothing waits on this change: the failure goes where the app's other failures go.
        qCWarning(lcLocationCard) << "[settings] the download folder did not change:" << error.what();
        ErrorBox::record(error, QStringLiteral("download location"));
    }
    // Reached after success and after a caught exception alike, so a failed change does not leave
    // the menu blocked.
    if (self)
        self->setBusy(false);
}

#include "moc_download_location_card_controller.cpp"
