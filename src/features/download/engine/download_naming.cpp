// The naming rules of the download folder: every name written there passes through these.

#include "features/download/engine/download_location.h"

#include "core/storage/app_storage.h"
#include "features/download/engine/download_paths.h"

#include <QRegularExpression>

namespace {

// Characters no name keeps: the nine Windows forbids, control characters, DEL and the bidi
// controls that would make a name read differently from what it is.
bool isForbidden(QChar c)
{
    static const QString nine = QStringLiteral("<>:\"/\\|?*");
    const char16_t u = c.unicode();
    return nine.contains(c) || u < 0x20 || u == 0x7f || (u >= 0x202a && u <= 0x202e)
           || (u >= 0x2066 && u <= 0x2069);
}

// Replaces one for one, so the length in UTF-16 units does not change.
QString replaceForbidden(const QString &text, QChar with)
{
    QString out = text;
    for (QChar &c : out)
        if (isForbidden(c))
            c = with;
    return out;
}

// Dots and spaces are taken off in one loop because they can alternate: "a. ." ends as "a".
// Windows drops such endings itself, so a name that kept them would not match its file.
QString withoutTrailingDotsAndSpace(QString text)
{
    while (!text.isEmpty() && (text.back() == QLatin1Char('.') || text.back().isSpace()))
        text.chop(1);
    return text;
}

// The extension kept apart when a name is cut: from the last dot, not the first character, at
// most kMaxExtension characters; else none.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The count includes the dot, so ".mkv" is 4. A name that merely starts with a dot has no
    // extension.
    if (dot <= 0 || name.size() - dot > DownloadLocation::kMaxExtension)
        return {};
    return name.mid(dot);
}

// The first `count` UTF-16 units, one less when the cut would split a surrogate pair.
QString leftWhole(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    if (count >= text.size())
        return text;
    // A high surrogate as the last kept unit means its low half would be cut off.
    if (text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

bool DownloadLocation::isWindowsReservedName(const QString &name)
{
    static const QRegularExpression reserved(QStringLiteral("^(?:CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Windows reserves these names with an extension as well, so the part before the first dot
    // decides: "nul.tar.gz" and "con .txt" are reserved, "COM10" is not.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QString base = dot < 0 ? name : name.left(dot);
    while (!base.isEmpty() && base.back().isSpace())
        base.chop(1);
    return reserved.match(base).hasMatch();
}

std::optional<QString> DownloadLocation::sanitizeFolderName(const std::optional<QString> &title)
{
    if (!title)
        return std::nullopt;
    QString name = title->trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // Forbidden characters become spaces and runs of spaces collapse, so "A: B" gives "A B" and
    // not two spaces.
    name = replaceForbidden(name, QLatin1Char(' ')).simplified();
    if (name.isEmpty())
        return std::nullopt;
    if (name.size() > kMaxFolderName)
        name = leftWhole(name, kMaxFolderName).trimmed();
    name = withoutTrailingDotsAndSpace(name);
#ifndef Q_OS_WIN
    while (name.toUtf8().size() > kNameBytes)
        name = withoutTrailingDotsAndSpace(leftWhole(name, name.size() - 1));
#endif
    // Checked after the cuts, since they can uncover a reserved name: "CON." loses its dot,
    // becomes "CON" and ends as "_CON".
    if (isWindowsReservedName(name))
        name.prepend(QLatin1Char('_'));
    // A title made of dots alone gets this far and is empty only now.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString DownloadLocation::sanitizeFileName(const QString &name, const QString &folder)
{
    // Replacing comes before trimming, so a leading tab or line break becomes an underscore
    // instead of being trimmed as white space.
    QString out = withoutTrailingDotsAndSpace(replaceForbidden(name, QLatin1Char('_')).trimmed());
    if (isWindowsReservedName(out))
        out.prepend(QLatin1Char('_'));
    if (out.isEmpty())
        out = QLatin1String(kFallbackSubtitleName);
    return capToWindowsPath(out, folder);
}

QString DownloadLocation::safeName(const QString &name)
{
    QString out = withoutTrailingDotsAndSpace(replaceForbidden(name, QLatin1Char('_')).trimmed());
    if (isWindowsReservedName(out))
        out.prepend(QLatin1Char('_'));
    if (out.isEmpty())
        out = QLatin1String(kFallbackFileName);
    return out;
}

QString DownloadLocation::targetName(const QString &name, const QString &folder)
{
    return capToWindowsPath(safeName(name), folder);
}

QString DownloadLocation::capToWindowsPath(const QString &name, const QString &folder)
{
    QString result = name;
    // The budget is what the path limit leaves after the folder, one separator and the five
    // characters of ".part". A folder of 40 characters leaves 259 - 40 - 1 - 5 = 213 for the name.
    const qsizetype budget = kWindowsPathLimit - folder.size() - 1 - 5;
    if (name.size() > budget) {
        const QString extension = extensionOf(name);
        // With a budget of 213 and ".mkv", the stem gets 209 units. The name is longer than the
        // budget, so this cut ends before the extension starts.
        const qsizetype room = budget - extension.size();
        if (room > 0) {
            QString stem = withoutTrailingDotsAndSpace(leftWhole(name, room));
            if (!stem.isEmpty()) {
                const QString candidate = stem + extension;
                // Cutting can itself leave a reserved base, so the shortened name is tested again.
                if (!isWindowsReservedName(candidate)) {
                    result = candidate;
                } else {
                    // The underscore adds one unit; when the candidate already fills the budget,
                    // the stem gives one up.
                    if (candidate.size() >= budget && stem.size() > 1)
                        stem.chop(1);
                    result = QLatin1Char('_') + stem + extension;
                }
            }
        }
    }
#ifndef Q_OS_WIN
    // The path budget counts UTF-16 units while these file systems count bytes, so a name within
    // the budget can still be too long.
    result = capToNameBytes(result);
#endif
    return result;
}

QString DownloadLocation::capToNameBytes(const QString &name)
{
    // Leaves 255 - 5 = 250 bytes. A name of 100 three-byte characters and ".mkv" has 304 bytes;
    // the stem may use 246, so 82 characters stay and the result has exactly 250.
    const qsizetype limit = kNameBytes - qsizetype(std::strlen(downloadpaths::kPartSuffix));
    if (name.toUtf8().size() <= limit)
        return name;
    const QString extension = extensionOf(name);
    const qsizetype room = limit - extension.toUtf8().size();
    QString stem = name.left(name.size() - extension.size());
    // Whole characters only: a cut never leaves half a surrogate pair or half a UTF-8 sequence.
    while (!stem.isEmpty() && stem.toUtf8().size() > room)
        stem = leftWhole(stem, stem.size() - 1);
    stem = withoutTrailingDotsAndSpace(stem);
    // Nothing usable is left of the stem, so the name is cut as a whole, and the extension may be
    // cut with it.
    if (stem.isEmpty()) {
        QString whole = name;
        while (!whole.isEmpty() && whole.toUtf8().size() > limit)
            whole = leftWhole(whole, whole.size() - 1);
        return whole;
    }
    return stem + extension;
}

// Shows the last two segments, joined by a backslash on every platform: "/data/media/Shows" gives
// "media\Shows". A path without segments gives the default folder name.
QString DownloadLocation::shortLabel(const QString &path)
{
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList segments = unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return QLatin1String(kFolderName);
    if (segments.size() == 1)
        return segments.first();
    return segments.at(segments.size() - 2) + QLatin1Char('\\') + segments.last();
}

bool DownloadLocation::folderReadySync(const QString &path)
{
    // Accepts a leading slash, a drive letter with a slash, or two backslashes. The platform's own
    // test must agree as well: "C:\x" fits the pattern, but on Linux it is not absolute.
    static const QRegularExpression absolute(QStringLiteral(R"(^(?:/|[A-Za-z]:[\\/]|\\\\))"));
    if (!absolute.match(path).hasMatch() || !downloadpaths::isAbsoluteFolder(path))
        return false;
    return AppStorage::instance().ensureSync(path).has_value();
}

QCoro::Task<bool> DownloadLocation::folderReady(QString path)
{
    // The check runs to its end on the calling thread; the task only lets callers await it.
    co_return folderReadySync(path);
}
