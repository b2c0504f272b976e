#pragma once

#include "features/me/data/import_api.h"

#include <QColor>
#include <QList>
#include <QString>

// What the import card writes about a job and its steps, apart from any view.
namespace ImportText {

// "Import failed", "Import finished", "Importing…" or "Finishing up…".
QString jobTitle(const ImportJob &job);
// The line under the title: the failure, the final counts or the progress so far.
QString jobDetail(const ImportJob &job);
// How much of the progress bar is filled: processed out of total, held to 0.04 .. 1.
double jobFill(const ImportJob &job);

// One piece of a step as the markup gives it.
struct StepPiece {
    enum class Kind { plain, bold, link };
    Kind kind = Kind::plain;
    QString text;    // what is drawn: plain text, bold text or the link's label
    QString address; // links only: an http or https address without blanks or ")"

    friend bool operator==(const StepPiece &, const StepPiece &) = default;
};

// A step's pieces in order: "[label](https://…)" links and "**bold**" runs on one line, found
// left to right; everything else is plain text.
QList<StepPiece> parseStep(const QString &markup);

// The step as rich text built only from escaped pieces, so nothing in a step can become markup
// of its own: bold runs in boldColor at weight 600, links as anchors (the view colours them).
QString stepRichText(const QString &markup, const QColor &boldColor);

} // namespace ImportText
