#pragma once

#include <QCache>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QHash>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// Icon data (a list of [tag, attributes] elements in a 24-unit square) as an SVG document:
// every "currentColor" becomes the colour (its alpha as opacity); a given stroke width replaces
// each element's own.
QString iconSvgDocument(const QVariantList &icon, const QColor &color, std::optional<double> strokeWidth);

// Renders icon documents for Image items; the document travels inside the image id, so equal
// icons share one cached texture while it is in use. The engine's pixmap cache lets go of an
// unused icon as soon as a screen of pictures passes through it, and a screen made again would
// parse and paint every icon anew: the last renderings are kept here too, a few megabytes at most.
class IconImageProvider : public QQuickImageProvider
{
public:
    static constexpr char kId[] = "appicon";
    static constexpr qsizetype kKeptBytes = 4 * 1024 * 1024;
    IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image), m_kept(kKeptBytes) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    // Loads may come from the engine's loader threads.
    QMutex m_mutex;
    QCache<QString, QImage> m_kept;
};

// What AppIcon binds its source to.
class IconSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static IconSource *create(QQmlEngine *engine, QJSEngine *);
    // strokeWidth: a number replaces every element's width; anything else keeps them.
    Q_INVOKABLE QUrl url(const QVariant &icon, const QColor &color, const QVariant &strokeWidth = {}) const;

    static void installProvider(QQmlEngine *engine);

private:
    IconSource() = default;

    // Every card, chip and button asks for its icons when it is made, mostly the same few: the
    // address of each is made once (an SVG document per call cost more than the rest of a card).
    mutable QHash<QString, QUrl> m_urls;
};
