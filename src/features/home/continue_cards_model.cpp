/*
 * Serves the resume list to the rail as a flat model and works out the card sizes. It holds its
 * own copy of the store's entries, replaced in a full reset on each change signal, so views read
 * rows that stay put between resets.
 */
#include "features/home/continue_cards_model.h"

#include "core/session/continue_watching.h"

#include <algorithm>

namespace {
constexpr double kWidthShare = 0.62;
constexpr double kMaxWidth = 320;
constexpr double kTitleLine = 46;
} // namespace

ContinueCardsModel::ContinueCardsModel(ContinueWatching &store, QObject *parent)
    : QAbstractListModel(parent), m_store(store)
{
    connect(&m_store, &ContinueWatching::changed, this, &ContinueCardsModel::refresh);
    refresh();
}

double ContinueCardsModel::cardWidth(double pageWidth)
{
    // A 400 px page gives 248; 600 would give 372 and is held at 320. A negative width counts as
    // 0.
    return std::min(std::max(0.0, pageWidth) * kWidthShare, kMaxWidth);
}

double ContinueCardsModel::railHeight(double pageWidth)
{
    // A 320 px card gives 180 + 46 = 226.
    return cardWidth(pageWidth) * 9 / 16 + kTitleLine;
}

void ContinueCardsModel::refresh()
{
    // Compared before the copy is replaced, as afterwards the sizes would be equal. The signal
    // waits until the reset has ended.
    const bool countChange = m_entries.size() != m_store.entries().size();
    beginResetModel();
    m_entries = m_store.entries();
    endResetModel();
    if (countChange)
        emit countChanged();
}

int ContinueCardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

const ContinueEntry *ContinueCardsModel::at(int row) const
{
    // The pointer leads into m_entries and holds only until the next refresh.
    return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}

QVariant ContinueCardsModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and so yields no entry.
    const ContinueEntry *entry = at(index.row());
    if (!entry)
        return {};
    const ContinueItem item = ContinueItem::fromEntry(*entry);
    switch (role) {
    case TitleRole: return item.title;
    // Keeps the bar between empty and full whatever the entry yields.
    case ProgressRole: return std::clamp(item.progress, 0.0, 1.0);
    case RemainingRole: return item.remainingLabel;
    case ImageRole: return item.image;
    case ContentIdRole: return entry->contentId;
    default: return {};
    }
}

QHash<int, QByteArray> ContinueCardsModel::roleNames() const
{
    return {{TitleRole, "title"}, {ProgressRole, "progress"}, {RemainingRole, "remainingLabel"},
            {ImageRole, "image"}, {ContentIdRole, "contentId"}};
}

#include "moc_continue_cards_model.cpp"
