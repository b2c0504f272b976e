#pragma once

// The engine's values as Qt reads them, and the commands as the engine takes them: for the
// player's engine layer only.

#include "features/player/mpv_player.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <mpv/client.h>

#include <vector>

QVariant fromNode(const mpv_node &node);
MpvVideoParams videoParamsOf(const QVariant &value);
QList<MpvTrack> tracksOf(const QVariant &value);
QStringList commandOf(const char *name, const QString &first = {}, const QString &second = {});
// Seconds as the engine's commands take them.
QString secondsText(double seconds);

// A libmpv node holding a list of texts; the strings stay owned by `storage`.
struct ArgumentNode {
    explicit ArgumentNode(const QStringList &arguments);
    std::vector<QByteArray> storage;
    std::vector<mpv_node> values;
    mpv_node_list list{};
    mpv_node node{};
};
