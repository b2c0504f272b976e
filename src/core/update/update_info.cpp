/*
 * Turns the texts and numbers of an offered build into what the rest of the program shows and
 * compares: release notes as a list, a version line, the installer's file name and whether the
 * build is newer. bullets() prefers a ready list and otherwise has splitNotes() cut the plain
 * text, with stripBullet() cleaning each line.
 */
#include "core/update/update_info.h"

#include "core/api/api_client.h"
#include "core/telemetry/error_box.h"

#include <QRegularExpression>

namespace updatenotes {

QString stripBullet(const QString &line)
{
    static const QRegularExpression bullet(QStringLiteral("^\\s*[\\x{2022}\\x{2023}\\-*\\x{2013}\\x{2014}]\\s*"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString text = line;
    const auto match = bullet.match(text);
    // The match is anchored at the start, so one marker goes and later dashes stay: "- Faster
    // start - again" becomes "Faster start - again".
    if (match.hasMatch())
        text.remove(0, match.capturedLength());
    return text;
}

QStringList splitNotes(const QString &notes)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    // White space after a sentence's end and before what can start the next one.
    static const QRegularExpression sentenceBreak(
        QStringLiteral("(?<=[.!?])\\s+(?=[A-Z0-9\"\\x{201C}(])"),
        QRegularExpression::UseUnicodePropertiesOption);

    QStringList pieces;
    for (const QString &line : notes.split(lineBreaks)) {
        const QString piece = stripBullet(line).trimmed();
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    // Several lines are taken as the list as they stand; only a single one is cut into sentences.
    // "Faster start. Fixes a crash." gives two, while "Version 2.5 is out" stays whole, having no
    // space after its point.
    if (pieces.size() != 1)
        return pieces;
    QStringList sentences;
    for (const QString &sentence : pieces.front().split(sentenceBreak)) {
        const QString trimmed = sentence.trimmed();
        if (!trimmed.isEmpty())
            sentences.append(trimmed);
    }
    return sentences;
}

} // namespace updatenotes

bool UpdateInfo::isNewer() const
{
    // An equal build number does not count as newer.
    return latestVersionCode > ErrorBox::appBuildNumber();
}

QStringList UpdateInfo::bullets() const
{
    return notesList.isEmpty() ? updatenotes::splitNotes(notes) : notesList;
}

QString UpdateInfo::versionLine() const
{
    const QString offered = latestVersionName.isEmpty()
                                ? QStringLiteral("build ") + QString::number(latestVersionCode)
                                : latestVersionName + QLatin1Char('+') + QString::number(latestVersionCode);
    return ApiClient::appVersion() + QStringLiteral("  \u2192  ") + offered;
}

QString UpdateInfo::installerName() const
{
    // Build 42 gives "quintaro-setup-42.exe". UpdateDownload matches files to builds by this name,
    // so it must stay unique to each build number.
    return QStringLiteral("quintaro-setup-") + QString::number(latestVersionCode) + QStringLiteral(".exe");
}

#include "moc_update_info.cpp"
