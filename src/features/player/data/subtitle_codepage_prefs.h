#pragma once

#include "core/storage/app_storage.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

// The text encoding of subtitle files: "auto" lets the engine detect it, any other value forces
// that code page on every text subtitle.
class SubtitleCodepagePrefs
{
public:
    static constexpr char kKey[] = "player.subtitle.codepage";

    // One of the values of subtitleCodepages(); "auto" without a store or for anything unknown.
    static QCoro::Task<QString> load(AppStorage &storage = AppStorage::instance());
    static QCoro::Task<void> save(QString value, AppStorage &storage = AppStorage::instance());

    // The value itself when it is exactly one of the nine, else "auto".
    static QString knownCodepage(const std::optional<QString> &value);

private:
    SubtitleCodepagePrefs() = delete;
};

// (value, label) of the nine code pages, "auto" first, as the settings card lists them.
const QList<QPair<QString, QString>> &subtitleCodepages();
// The engine's "sub-codepage": "auto", or the code page with a "+" in front.
QString subCodepageProperty(const QString &value);
