/*
 * Derives what an update card displays from one value, its face, which is computed on each call
 * from the download stage and the card's own offer. Texts, bullets and button actions all switch
 * on that face, so a label and the action behind it follow the same rule. Each stateChanged of the
 * download is passed on as changed(), which makes QML read the properties again. The buttons hand
 * their work to UpdateDownload or UpdateCheck, and the card never closes itself but asks for it
 * with closeRequested().
 */
#include "core/update/update_card_state.h"

#include "core/update/update_check.h"
#include "core/update/update_download.h"
#include "core/update/update_views.h"
#include "core/utils/background.h"
#include "core/utils/format.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"

UpdateCardState::UpdateCardState(QObject *parent)
    : UpdateCardState(UpdateDownload::instance(), UpdateCheck::instance(), parent)
{
}

UpdateCardState::UpdateCardState(UpdateDownload &download, UpdateCheck &check, QObject *parent)
    : QObject(parent), m_download(download), m_check(check)
{
    connect(&m_download, &UpdateDownload::stateChanged, this, &UpdateCardState::changed);
}

void UpdateCardState::setInfo(const UpdateInfo &info)
{
    if (info == m_info)
        return;
    // Another build starts with its notes folded again.
    if (info.latestVersionCode != m_info.latestVersionCode)
        m_expanded = false;
    // Replaced only after the version codes were compared. New notes for the same code keep the
    // list as the viewer left it, folded or not.
    m_info = info;
    emit changed();
}

void UpdateCardState::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

// A finished package counts as Ready only if it belongs to this card's offer; otherwise the card
// goes back to offering the download.
UpdateCardState::Face UpdateCardState::face() const
{
    switch (m_download.state().stage) {
    case UpdateStage::Running: return Downloading;
    case UpdateStage::Failed: return Failed;
    case UpdateStage::Ready: return m_download.holdsApkFor(m_info) ? Ready : Offer; // a leftover of another build
    case UpdateStage::Idle: break;
    }
    return Offer;
}

QString UpdateCardState::title() const
{
    switch (face()) {
    case Offer: return QStringLiteral("Update available");
    case Downloading: return QStringLiteral("Downloading update");
    case Ready: return QStringLiteral("Ready to install");
    case Failed: return QStringLiteral("Download failed");
    }
    return {};
}

QStringList UpdateCardState::shownBullets() const
{
    if (face() != Offer)
        return {};
    const QStringList all = m_info.bullets();
    // mid() copes with short lists: with three bullets it returns all three.
    return m_expanded ? all : all.mid(0, kCollapsedBullets);
}

QString UpdateCardState::moreLabel() const
{
    if (face() != Offer)
        return {};
    // Seven bullets folded to four leave 3, giving "Show 3 more changes"; five leave 1 and take
    // the singular. Four or fewer, or an unfolded list, leave 0 and no label.
    const qsizetype hidden = m_info.bullets().size() - shownBullets().size();
    if (hidden < 1)
        return {};
    return hidden == 1 ? QStringLiteral("Show 1 more change")
                       : QStringLiteral("Show %1 more changes").arg(hidden);
}

bool UpdateCardState::hasFraction() const
{
    return m_download.state().fraction().has_value();
}

double UpdateCardState::fraction() const
{
    return m_download.state().fraction().value_or(0);
}

QString UpdateCardState::sizesText() const
{
    const auto &state = m_download.state();
    // Without a known total only the received amount is shown, with no "of" part.
    if (state.total < 1)
        return byteSizeLabel(state.received);
    return byteSizeLabel(state.received) + QStringLiteral(" of ") + byteSizeLabel(state.total);
}

QString UpdateCardState::percentText() const
{
    const auto &state = m_download.state();
    if (state.total < 1)
        return {};
    // Rounded down by integer division: 2 of 3 bytes is 200 / 3 = 66.
    return QString::number(state.received * 100 / state.total) + QLatin1Char('%');
}

QString UpdateCardState::message() const
{
    switch (face()) {
    case Ready: {
        const qint64 total = m_download.state().total;
        // The size is left out of the sentence when the total is not known.
        return total < 1 ? QStringLiteral("The download finished.")
                         : QStringLiteral("The download finished \u2014 ") + byteSizeLabel(total)
                               + QLatin1Char('.');
    }
    case Failed: return QStringLiteral("The download stopped before it finished. Nothing was installed.");
    case Offer:
    case Downloading: break;
    }
    return {};
}

QString UpdateCardState::primaryLabel() const
{
    switch (face()) {
    case Offer: return QStringLiteral("Download");
    case Downloading: return QStringLiteral("Download in background");
    case Ready: return QStringLiteral("Install");
    case Failed: return QStringLiteral("Try again");
    }
    return {};
}

QString UpdateCardState::secondaryLabel() const
{
    switch (face()) {
    case Offer:
    case Failed: return QStringLiteral("Skip this version");
    case Downloading: return QStringLiteral("Cancel");
    case Ready: return QStringLiteral("Later");
    }
    return {};
}

void UpdateCardState::primary()
{
    // The face is worked out at the moment of the click, so the action fits the current stage even
    // if it changed since the label was drawn.
    switch (face()) {
    case Offer:
    case Failed:
        runInBackground(m_download.start(m_info), lcUpdate, "update download not finished"); // in the foreground
        return;
    case Downloading:
        // The download is minimised rather than cancelled; only the card is asked to go.
        m_download.minimise();
        emit closeRequested();
        return;
    case Ready:
        runInBackground(installFromView(m_view, m_download), lcUpdate, "update not installed");
        return;
    }
}

void UpdateCardState::secondary()
{
    switch (face()) {
    case Offer:
    case Failed:
        skip();
        return;
    case Downloading:
        m_download.cancel();
        return;
    case Ready: {
        // later() may lead to this card being deleted, so the signal is sent only if the card is
        // still there.
        const QPointer<UpdateCardState> self(this);
        m_check.later();
        if (self)
            emit closeRequested();
        return;
    }
    }
}

void UpdateCardState::showMore()
{
    // Unfolding is one-way: only a build with another version code, set through setInfo(), folds
    // the notes again.
    if (m_expanded)
        return;
    m_expanded = true;
    emit changed();
}

void UpdateCardState::skip()
{
    // The message host is found before anything closes: closing may take this card with it.
    SnackQueue *queue = snackQueueFor(m_view);
    // Both values are taken out of the members now, because a handler of closeRequested() may
    // delete the card and check.skip() is called after it.
    UpdateCheck &check = m_check;
    const qint64 code = m_info.latestVersionCode;
    // Without a message host the skip still goes ahead, just without the note.
    if (queue)
        queue->show({QStringLiteral("Skipped this version"),
                     QStringLiteral("You won't be asked about this build again."), AppSnackKind::Info, {}});
    emit closeRequested();
    runInBackground(check.skip(code), lcUpdate, "skipped version not saved");
}

#include "moc_update_card_state.cpp"
