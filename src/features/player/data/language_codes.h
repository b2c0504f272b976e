#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// One canonical three-letter code per language, whatever form the language arrives in: track
// languages as containers write them ("en-US", "eng-2", "English"), the catalogue's language
// lists, release-name words and stored preferences. Players compare languages only through
// canonicalLanguage and name them through languageName. Pure and never failing.

// The name table in its order: code, English name. The first code listed for a name is that
// language's canonical code.
const QList<QPair<QString, QString>> &languageNameTable();

// A lower-case three-letter canonical code, or none for texts that name no language ("und",
// "no", "mul", "original", an empty text, an unknown code or name).
std::optional<QString> canonicalLanguage(const std::optional<QString> &value);
// The canonical codes of values, in first-seen order, without duplicates; values without a
// code are dropped.
QStringList canonicalLanguages(const QStringList &values);
// An English display name: "English", "English 2" for a numbered track, the letters in upper
// case for an unknown code ("XX", "MUL"); none for an empty text, "und" and "auto".
std::optional<QString> languageName(const std::optional<QString> &code);
