/*
 * Pairs the season buttons of a series with the Premium folders they name and lists the result as
 * rows. matchSeasonRows indexes the folders by token and by three forms of their label, then tries
 * those indexes for each button from strictest to loosest. Folders that no button claimed follow
 * at the end, so none is lost.
 */
#include "features/download/sheet/season_rows.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QString collapsed(const QString &text)
{
    return text.simplified().toLower();
}

using FolderMap = QHash<QString, QList<int>>;

// Empty forms are left out: "(2019)" stripped is empty, and such labels would otherwise match one
// another.
void add(FolderMap &map, const QString &form, int index)
{
    if (!form.isEmpty())
        map[form].append(index);
}

// A form shared by several folders gives no answer, which lets the caller go on to the next form
// instead of guessing.
std::optional<int> onlyOne(const FolderMap &map, const QString &form)
{
    const auto found = map.constFind(form);
    if (found == map.constEnd() || found->size() != 1)
        return std::nullopt;
    return found->constFirst();
}

} // namespace

QString seasonLabelKey(const QString &label)
{
    return collapsed(label);
}

// "Season 1 [HD]" becomes "season 1 hd": the brackets go, their content stays.
QString seasonLabelBare(const QString &label)
{
    QString out = label;
    for (QChar &c : out)
        if (c == u'(' || c == u')' || c == u'[' || c == u']')
            c = u' ';
    return collapsed(out);
}

QString seasonLabelStripped(const QString &label)
{
    // "Season 1 (2019)" becomes "season 1". Square brackets are kept, and a group ends at the
    // first closing bracket.
    static const QRegularExpression group(QStringLiteral("\\([^)]*\\)"));
    QString out = label;
    out.replace(group, QStringLiteral(" "));
    return collapsed(out);
}

DownloadNode _toNode(const PremiumNode &folder)
{
    DownloadNode node;
    node.buttonId = folder.buttonId;
    node.label = folder.label;
    node.fileCount = folder.fileCount;
    node.totalBytes = folder.totalBytes;
    // A folder without a kind compares unequal and so is not a menu.
    node.isMenu = folder.kind == QStringLiteral("menu");
    return node;
}

QList<DownloadSeason> matchSeasonRows(const QList<SeasonButton> &buttons, const QList<PremiumNode> &folders)
{
    QList<DownloadSeason> rows;
    const auto folderRow = [](const PremiumNode &folder) {
        return DownloadSeason{folder.label, QString(), _toNode(folder)};
    };
    if (buttons.isEmpty()) {
        for (const PremiumNode &folder : folders)
            rows.append(folderRow(folder));
        return rows;
    }

    // The maps hold positions in folders, in list order, so the first position under a token is
    // the earliest folder.
    FolderMap byToken, byKey, byBare, byStripped;
    for (int i = 0; i < folders.size(); ++i) {
        const PremiumNode &folder = folders.at(i);
        if (folder.token && !folder.token->isEmpty())
            byToken[*folder.token].append(i);
        add(byKey, seasonLabelKey(folder.label), i);
        add(byBare, seasonLabelBare(folder.label), i);
        add(byStripped, seasonLabelStripped(folder.label), i);
    }

    const auto folderOf = [&](const SeasonButton &button) -> std::optional<int> {
        if (folders.isEmpty())
            return std::nullopt;
        const QString key = seasonLabelKey(button.label);
        // A malformed escape in the token is kept as written: it still names a folder whose
        // token is written the same way, and otherwise the label decides.
        if (const auto token = button.token()) {
            // An unknown token gives an empty list, and the label decides below. When several
            // folders share the token, the one with the button's label key wins, else the first.
            const QList<int> found = byToken.value(*token);
            if (found.size() == 1)
                return found.constFirst();
            if (found.size() > 1) {
                for (int index : found)
                    if (seasonLabelKey(folders.at(index).label) == key)
                        return index;
                return found.constFirst();
            }
        }
        if (const auto index = onlyOne(byKey, key))
            return index;
        if (const auto index = onlyOne(byBare, seasonLabelBare(button.label)))
            return index;
        return onlyOne(byStripped, seasonLabelStripped(button.label));
    };

    // Marks folders rather than removing them, so two buttons may name the same folder and both
    // rows receive it.
    QList<bool> matched(folders.size(), false);
    for (const SeasonButton &button : buttons) {
        // A button without a folder still gets its row, with no node.
        DownloadSeason row{button.label, button.url, std::nullopt};
        if (const auto index = folderOf(button)) {
            matched[*index] = true;
            row.node = _toNode(folders.at(*index));
        }
        rows.append(std::move(row));
    }
    for (int i = 0; i < folders.size(); ++i)
        if (!matched.at(i))
            rows.append(folderRow(folders.at(i)));
    return rows;
}
