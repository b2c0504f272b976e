/*
 * Combines the offer held by UpdateCheck with the stage held by UpdateDownload into the banner's
 * mode, its texts and its messages. Changes from either side arrive as signals and leave as
 * changed(), after which mode and progress are computed anew from the two sources. Little is
 * stored here: the last offer, the view and the previous stage, which is what reveals that a
 * running download has just ended.
 */
#include "core/update/update_banner_state.h"

#include "core/update/update_check.h"
#include "core/update/update_views.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"

UpdateBannerState::UpdateBannerState(QObject *parent)
    : UpdateBannerState(UpdateDownload::instance(), UpdateCheck::instance(), parent)
{
}

// The previous stage starts as the current one, so a download already running at this point is
// still recognised when it ends. An offer made before the connections sends no signal, so it is
// picked up here by hand.
UpdateBannerState::UpdateBannerState(UpdateDownload &download, UpdateCheck &check, QObject *parent)
    : QObject(parent), m_download(download), m_check(check), m_lastStage(download.state().stage)
{
    connect(&m_check, &UpdateCheck::availableChanged, this, &UpdateBannerState::onOffer);
    connect(&m_download, &UpdateDownload::stateChanged, this, &UpdateBannerState::onDownload);
    if (const auto &offer = m_check.available()) {
        m_shown = *offer;
        runInBackground(m_download.restore(*offer), lcUpdate, "update download not restored");
    }
}

void UpdateBannerState::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

void UpdateBannerState::onOffer()
{
    if (const auto &offer = m_check.available()) {
        m_shown = *offer;
        runInBackground(m_download.restore(*offer), lcUpdate, "update download not restored");
    }
    // Emitted for a cleared offer too, because mode() then has to become Empty.
    emit changed();
}

void UpdateBannerState::onDownload()
{
    // Kept before it is overwritten: only the step out of Running may show a message, and a
    // further change while already Ready or Failed must not repeat it.
    const UpdateStage::Value previous = m_lastStage;
    const UpdateDownloadState &state = m_download.state();
    m_lastStage = state.stage;
    emit changed();
    // Only a download that ran in the background announces how it ended.
    if (!state.minimised || previous != UpdateStage::Running)
        return;
    const QPointer<QQuickItem> view = m_view;
    if (state.stage == UpdateStage::Ready) {
        // The tap can come after the banner is gone, so the handler holds the download and a weak
        // view pointer instead of this.
        UpdateDownload *download = &m_download;
        showAppSnackBar(view, {QStringLiteral("Update ready to install"), QStringLiteral("Tap to install it."),
                               AppSnackKind::Success, [view, download] {
                                   runInBackground(installFromView(view, *download), lcUpdate, "update not installed");
                               }});
    } else if (state.stage == UpdateStage::Failed) {
        UpdateDownload *download = &m_download;
        UpdateCheck *check = &m_check;
        showAppSnackBar(view, {QStringLiteral("Update didn't download"), QStringLiteral("Tap to try again."),
                               AppSnackKind::Error, [download, check] {
                                   // The offer is read at the time of the tap; if it has been
                                   // withdrawn by then, the tap does nothing.
                                   if (const auto &offer = check->available())
                                       runInBackground(download->start(*offer, true), lcUpdate,
                                                       "update download not finished");
                               }});
    }
}

UpdateBannerState::Mode UpdateBannerState::mode() const
{
    if (!m_check.hasOffer())
        return Empty;
    const UpdateDownloadState &state = m_download.state();
    // Running in the foreground, or having ended in either way, gives the card; the strip needs
    // both conditions.
    if (state.minimised && state.stage == UpdateStage::Running)
        return Strip;
    return Card;
}

bool UpdateBannerState::hasFraction() const
{
    return m_download.state().fraction().has_value();
}

double UpdateBannerState::fraction() const
{
    // An unknown fraction also reads as 0, so hasFraction() is needed to tell it from a download
    // at its start.
    return m_download.state().fraction().value_or(0);
}

std::optional<int> UpdateBannerState::percent() const
{
    const UpdateDownloadState &state = m_download.state();
    if (state.total < 1)
        return std::nullopt;
    // Integer division rounds down: 1999 of 2000 bytes is 199900 / 2000 = 99, so 100 appears only
    // when everything is received. The test above keeps a zero total from being divided by.
    return int(state.received * 100 / state.total);
}

QString UpdateBannerState::stripPercent() const
{
    const auto p = percent();
    return p ? QString::number(*p) + QLatin1Char('%') : QString();
}

QString UpdateBannerState::stripLabel() const
{
    const auto p = percent();
    return QStringLiteral("Downloading update")
           + (p ? QStringLiteral(", ") + QString::number(*p) + QStringLiteral(" per cent") : QString())
           + QStringLiteral(". Show the update card.");
}

void UpdateBannerState::expand()
{
    m_download.expand();
}

#include "moc_update_banner_state.cpp"
