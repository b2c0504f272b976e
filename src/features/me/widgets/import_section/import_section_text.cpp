/*
 * Turns an import job into its title, detail line and bar fill, and a step's small markup into
 * rich text. The job functions depend only on the job passed in, and test failure and completion
 * before any progress counts. For steps, parseStep() walks the string once, trying a link and then
 * a bold run at each position, and stepRichText() escapes the resulting pieces and wraps them in
 * tags. No state is kept between calls.
 */
#include "features/me/widgets/import_section/import_section_text.h"

#include <QStringList>

#include <algorithm>

namespace ImportText {

QString jobTitle(const ImportJob &job)
{
    if (job.failed())
        return QStringLiteral("Import failed");
    if (job.done())
        return QStringLiteral("Import finished");
    // Items still waiting for a match outrank the state, so "Finishing up…" appears only for a
    // processing job with pendingMatch at 0.
    if (job.pendingMatch != 0)
        return QStringLiteral("Importing\u2026");
    if (job.state == u"processing")
        return QStringLiteral("Finishing up\u2026");
    return QStringLiteral("Importing\u2026");
}

QString jobDetail(const ImportJob &job)
{
    if (job.failed())
        return job.error.value_or(QStringLiteral("Something went wrong. Try the export again."));
    if (job.done()) {
        QString line = QStringLiteral("%1 added").arg(job.importedItems);
        if (job.unmatchedCount > 0)
            line += QStringLiteral(" \u00B7 %1 unmatched").arg(job.unmatchedCount);
        return line;
    }
    QString line = QStringLiteral("%1 of %2").arg(job.processedItems).arg(job.totalItems);
    if (job.addedNow >= 1)
        line += QStringLiteral(" \u00B7 %1 added so far").arg(job.addedNow);
    return line;
}

double jobFill(const ImportJob &job)
{
    // Avoids dividing by zero while the total is unknown or empty, and still shows a sliver of
    // bar.
    if (job.totalItems <= 0)
        return 0.04;
    // 50 of 200 gives 0.25; 1 of 100 gives 0.01, which is raised to 0.04; a processed count above
    // the total stops at 1.
    return std::clamp(double(job.processedItems) / double(job.totalItems), 0.04, 1.0);
}

namespace {

bool addressFits(const QString &address)
{
    const bool http = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
    const bool https = address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!http && !https)
        return false;
    if (address.size() <= (https ? 8 : 7))
        return false;
    return std::none_of(address.begin(), address.end(), [](QChar c) { return c.isSpace() || c == u')'; });
}

// A link starting at `at` ("[label](address)"): its end (one past ")") and the piece.
qsizetype linkAt(const QString &s, qsizetype at, StepPiece &piece)
{
    if (s.at(at) != u'[')
        return -1;
    const qsizetype close = s.indexOf(u']', at + 1);
    // The first test covers both a missing "]" (-1) and an empty label, as in "[](…)". The size
    // test must come before at(), which may not read past the end.
    if (close <= at + 1 || close + 1 >= s.size() || s.at(close + 1) != u'(')
        return -1;
    const qsizetype end = s.indexOf(u')', close + 2);
    if (end < 0)
        return -1;
    const QString address = s.mid(close + 2, end - close - 2);
    if (!addressFits(address))
        return -1;
    piece = {StepPiece::Kind::link, s.mid(at + 1, close - at - 1), address};
    return end + 1;
}

// A bold run starting at `at`: the shortest "**…**" with at least one character inside and no
// line break.
qsizetype boldAt(const QString &s, qsizetype at, StepPiece &piece)
{
    if (!QStringView(s).mid(at).startsWith(QLatin1String("**")))
        return -1;
    // Searching from at + 3 leaves room for one inner character: in "**a**" the closing pair is
    // found at 3, the inner text is "a" and the run ends at 5. "****" has no match and stays
    // plain.
    const qsizetype close = s.indexOf(QLatin1String("**"), at + 3);
    if (close < 0)
        return -1;
    const QString inner = s.mid(at + 2, close - at - 2);
    if (inner.contains(u'\n') || inner.contains(u'\r'))
        return -1;
    piece = {StepPiece::Kind::bold, inner, {}};
    return close + 2;
}

} // namespace

QList<StepPiece> parseStep(const QString &markup)
{
    QList<StepPiece> pieces;
    QString plain;
    qsizetype at = 0;
    while (at < markup.size()) {
        StepPiece piece;
        qsizetype next = linkAt(markup, at, piece);
        if (next < 0)
            next = boldAt(markup, at, piece);
        if (next < 0) {
            // Nothing starts here, so one character joins the pending plain text. An unfinished
            // link or bold run thus ends up as ordinary text, and the loop always advances.
            plain += markup.at(at++);
            continue;
        }
        // Pending plain text is flushed before the link or bold piece to keep the order, and
        // exchange leaves it empty for the next stretch.
        if (!plain.isEmpty())
            pieces.append({StepPiece::Kind::plain, std::exchange(plain, QString()), {}});
        pieces.append(std::move(piece));
        at = next;
    }
    if (!plain.isEmpty())
        pieces.append({StepPiece::Kind::plain, plain, {}});
    return pieces;
}

QString stepRichText(const QString &markup, const QColor &boldColor)
{
    QString out;
    for (const StepPiece &piece : parseStep(markup)) {
        const QString text = piece.text.toHtmlEscaped();
        switch (piece.kind) {
        case StepPiece::Kind::plain:
            out += text;
            break;
        case StepPiece::Kind::bold:
            // The two-argument arg() fills both places in one pass, so a "%1" inside the step's
            // own text is not taken for a placeholder.
            out += QStringLiteral("<span style=\"font-weight:600;color:%1\">%2</span>")
                       .arg(boldColor.name(QColor::HexRgb), text);
            break;
        case StepPiece::Kind::link:
            // Escaping also covers double quotes, so an address cannot end the href attribute
            // early.
            out += QStringLiteral("<a href=\"%1\">%2</a>").arg(piece.address.toHtmlEscaped(), text);
            break;
        }
    }
    return out;
}

} // namespace ImportText
