#pragma once

#include "core/stream/download_file.h"
#include "features/content/data/detail_records.h"
#include "features/download/sheet/premium_download_api.h"

#include <QList>
#include <QString>

// The three forms a season label is compared in, loosest last:
//   key       ends trimmed, white space collapsed, lower case
//   bare      ( ) [ ] read as spaces, then as the key
//   stripped  every "( … )" group read as a space, then as the key
QString seasonLabelKey(const QString &label);
QString seasonLabelBare(const QString &label);
QString seasonLabelStripped(const QString &label);

// A Premium folder as the sheet shows it.
DownloadNode _toNode(const PremiumNode &folder);

// The season rows of a series: each button with the Premium folder it names (by its token, else
// by the one folder that shares one of its label forms), then the folders no button named. Pure.
QList<DownloadSeason> matchSeasonRows(const QList<SeasonButton> &buttons, const QList<PremiumNode> &folders);
