#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What one row of the Downloads list shows, every value ready for the view.
struct DownloadsRow {
    enum class Kind { header, child, flat };
    Kind kind = Kind::flat;
    QString key;    // stable across refreshes: "h:", "c:" or "f:" followed by the group or task id
    QString taskId; // none for a header
    QString groupKey;
    QString title;
    QString subtitle;
    QString poster;
    QString episodeMark; // "E07"; empty for a document icon
    int status = 0;
    int progress = 0;
    QString statusText;
    QString sizeText;
    QString speedText;
    QString timeLeftText;
    bool done = false;
    bool troubled = false;
    bool running = false;
    bool selected = false;
    bool canReveal = false;
    // Headers.
    QString countText; // "2 episodes · 1.4 GB"
    QString percentText;
    bool expanded = false;

    bool operator==(const DownloadsRow &) const = default;
};

// The rows below the list's header. Updates keep every row that stays: changed values are sent
// as changes of those rows, new and gone rows as inserts and removals; nothing resets the list.
class DownloadsRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Downloads screen")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        TaskIdRole,
        GroupKeyRole,
        TitleRole,
        SubtitleRole,
        PosterRole,
        EpisodeMarkRole,
        StatusRole,
        ProgressRole,
        StatusTextRole,
        SizeTextRole,
        SpeedTextRole,
        TimeLeftTextRole,
        DoneRole,
        TroubledRole,
        RunningRole,
        SelectedRole,
        CanRevealRole,
        CountTextRole,
        PercentTextRole,
        ExpandedRole,
        InGroupRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DownloadsRow> &rows() const { return m_rows; }
    // Brings the list to these rows with the fewest moves of rows the view already shows.
    void apply(const QList<DownloadsRow> &rows);
    // One row's values changed; its place did not.
    void update(int row, const DownloadsRow &value);
    int indexOf(const QString &key) const;

    // How many rows were sent as changed, inserted or removed since the start (for tests).
    int changedCount() const { return m_changed; }
    int structuralCount() const { return m_structural; }

private:
    QList<DownloadsRow> m_rows;
    int m_changed = 0;
    int m_structural = 0;
};
