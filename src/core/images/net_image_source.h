#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Turns an image's stored URL and the width it is painted at into the address of its smallest
// sufficient CDN rendition in the app's image cache, and the width to decode it at
// (NetImageAddress::forView).
// Installs the "net" provider on its engine when the engine has none.
class NetImageSource : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(qreal paintedWidth READ paintedWidth WRITE setPaintedWidth NOTIFY paintedWidthChanged)
    Q_PROPERTY(qreal pixelRatio READ pixelRatio WRITE setPixelRatio NOTIFY pixelRatioChanged)
    Q_PROPERTY(int bucketWidth READ bucketWidth WRITE setBucketWidth NOTIFY bucketWidthChanged)
    Q_PROPERTY(int exactWidth READ exactWidth WRITE setExactWidth NOTIFY exactWidthChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY sourceChanged)

public:
    explicit NetImageSource(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    // The width it is painted at, in logical pixels, and the screen's pixel ratio.
    qreal paintedWidth() const { return m_paintedWidth; }
    void setPaintedWidth(qreal width);
    qreal pixelRatio() const { return m_pixelRatio; }
    void setPixelRatio(qreal ratio);
    // A fixed CDN rendition width (160, 200, 320, 640 or 1280); 0 picks it by the painted width.
    int bucketWidth() const { return m_bucketWidth; }
    void setBucketWidth(int width);
    // The exact form: above 0, the URL is fetched as given (the caller has sized it) and decoded
    // at this many pixels; no bucket is picked.
    int exactWidth() const { return m_exactWidth; }
    void setExactWidth(int width);

    // Empty while there is no URL or nothing is painted yet.
    QUrl source() const { return m_source; }
    int decodeWidth() const { return m_decodeWidth; }

    void classBegin() override;
    void componentComplete() override;

signals:
    void urlChanged();
    void paintedWidthChanged();
    void pixelRatioChanged();
    void bucketWidthChanged();
    void exactWidthChanged();
    void sourceChanged();

private:
    void update();
    void installProvider();

    QString m_url;
    qreal m_paintedWidth = 0;
    // Unknown until bound: nothing is asked for at a ratio it is not painted at.
    qreal m_pixelRatio = 0;
    int m_bucketWidth = 0;
    int m_exactWidth = 0;
    QUrl m_source;
    int m_decodeWidth = 0;
};
