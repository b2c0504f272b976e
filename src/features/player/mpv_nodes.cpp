/*
 * Converts between libmpv's node trees and Qt values. Incoming nodes become QVariants through
 * fromNode, and videoParamsOf and tracksOf then read known keys out of such values. In the other
 * direction, ArgumentNode wraps a list of strings, such as commandOf builds, as a node array.
 */
#include "features/player/mpv_nodes.h"

// Recurses through arrays and maps and copies every string, so the result doesn't depend on the
// node's memory afterwards. Formats not handled here give an invalid QVariant.
QVariant fromNode(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return bool(node.u.flag);
    case MPV_FORMAT_INT64:
        return qint64(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(fromNode(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), fromNode(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

MpvVideoParams videoParamsOf(const QVariant &value)
{
    // A value that isn't a map reads as an empty one, and a missing key as 0.
    const QVariantMap map = value.toMap();
    MpvVideoParams p;
    p.width = map.value(QStringLiteral("w")).toInt();
    p.height = map.value(QStringLiteral("h")).toInt();
    p.displayWidth = map.value(QStringLiteral("dw")).toInt();
    p.displayHeight = map.value(QStringLiteral("dh")).toInt();
    p.rotation = map.value(QStringLiteral("rotate")).toInt();
    return p;
}

QList<MpvTrack> tracksOf(const QVariant &value)
{
    QList<MpvTrack> tracks;
    for (const QVariant &entry : value.toList()) {
        const QVariantMap map = entry.toMap();
        MpvTrack t;
        t.id = map.value(QStringLiteral("id")).toLongLong();
        t.type = map.value(QStringLiteral("type")).toString();
        t.language = map.value(QStringLiteral("lang")).toString();
        t.title = map.value(QStringLiteral("title")).toString();
        t.codec = map.value(QStringLiteral("codec")).toString();
        t.selected = map.value(QStringLiteral("selected")).toBool();
        t.external = map.value(QStringLiteral("external")).toBool();
        tracks.append(t);
    }
    return tracks;
}

ArgumentNode::ArgumentNode(const QStringList &arguments)
{
    // The nodes point into these byte arrays without copying them, so storage is filled first and
    // must not change while node is in use.
    for (const QString &a : arguments)
        storage.push_back(a.toUtf8());
    for (QByteArray &b : storage) {
        mpv_node n{};
        n.format = MPV_FORMAT_STRING;
        n.u.string = b.data();
        values.push_back(n);
    }
    // The pointers lead to this object's own members, so node is usable only while this object
    // lives at the same address.
    list.num = int(values.size());
    list.values = values.data();
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
}

QStringList commandOf(const char *name, const QString &first, const QString &second)
{
    QStringList arguments{QString::fromLatin1(name)};
    // Empty arguments are dropped, not sent as blanks: with first empty, second takes its place.
    if (!first.isEmpty())
        arguments.append(first);
    if (!second.isEmpty())
        arguments.append(second);
    return arguments;
}

QString secondsText(double seconds)
{
    // QString::number ignores the locale, so the decimal mark is a point: 12.5 gives 12.500.
    return QString::number(seconds, 'f', 3);
}
