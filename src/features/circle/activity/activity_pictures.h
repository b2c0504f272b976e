#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

class QVariantAnimation;

// The pictures of a feed row or an inbox line drawn by one item: a round face, or the row's
// posters (one, or up to four overlapping). Each sits in a rounded cell of the placeholder colour
// with an optional edge, covers it once loaded (fading in when it had to be fetched), and leaves
// the placeholder when it cannot be had. Lists make rows by the dozen as they scroll: this does
// the work of a rectangle, an image, its source and its rounded picture per poster without them,
// and windows share the textures of equal pictures. It takes no input.
class ActivityPictures : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList urls READ urls WRITE setUrls NOTIFY urlsChanged)
    // Round: the cells are faces, fetched as given (decoded at their painted size) and only from
    // an http or https address; otherwise posters from the CDN's `bucketWidth` rendition.
    Q_PROPERTY(bool round MEMBER m_round WRITE setRound NOTIFY lookChanged)
    Q_PROPERTY(int bucketWidth MEMBER m_bucketWidth WRITE setBucketWidth NOTIFY lookChanged)
    Q_PROPERTY(double cellWidth MEMBER m_cellWidth WRITE setCellWidth NOTIFY lookChanged)
    Q_PROPERTY(double cellHeight MEMBER m_cellHeight WRITE setCellHeight NOTIFY lookChanged)
    // From one cell's left to the next's; later cells lie over earlier ones.
    Q_PROPERTY(double step MEMBER m_step WRITE setStep NOTIFY lookChanged)
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY lookChanged)
    // The picture's own corner radius, inside the edge.
    Q_PROPERTY(double pictureRadius MEMBER m_pictureRadius WRITE setPictureRadius NOTIFY lookChanged)
    Q_PROPERTY(double edge MEMBER m_edge WRITE setEdge NOTIFY lookChanged)
    Q_PROPERTY(QColor edgeColor MEMBER m_edgeColor WRITE setEdgeColor NOTIFY lookChanged)
    Q_PROPERTY(QColor fill MEMBER m_fill WRITE setFill NOTIFY lookChanged)
    // The cells drawn (at most four).
    Q_PROPERTY(int count READ count NOTIFY urlsChanged)
    // The first picture cannot be had: not an address it fetches, or its load failed.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    // Pictures shown (loaded and set in their cells).
    Q_PROPERTY(int ready READ ready NOTIFY readyChanged)

public:
    static constexpr int kMaxCells = 4;

    explicit ActivityPictures(QQuickItem *parent = nullptr);
    ~ActivityPictures() override;

    QStringList urls() const { return m_urls; }
    void setUrls(const QStringList &urls);
    void setRound(bool v);
    void setBucketWidth(int v);
    void setCellWidth(double v) { setLookValue(m_cellWidth, v); }
    void setCellHeight(double v) { setLookValue(m_cellHeight, v); }
    void setStep(double v) { setLookValue(m_step, v); }
    void setRadius(double v) { setLookValue(m_radius, v); }
    void setPictureRadius(double v) { setLookValue(m_pictureRadius, v); }
    void setEdge(double v);
    void setEdgeColor(const QColor &c);
    void setFill(const QColor &c);
    int count() const { return int(std::min<qsizetype>(m_urls.size(), kMaxCells)); }
    bool failed() const { return m_cells[0].failed; }
    int ready() const;

    void componentComplete() override;

    // Where a loaded picture arrives (from the image cache, on this thread).
    void arrived(int cell, quint64 generation, const QImage &image);

signals:
    void urlsChanged();
    void lookChanged();
    void failedChanged();
    void readyChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    struct Cell {
        QString memoryKey; // the image's key in the memory cache; empty: nothing to load
        QImage image;
        bool failed = false;
        double opacity = 1;
        QVariantAnimation *fade = nullptr;
    };
    struct Ticket;

    void setLookValue(double &member, double v);
    void reload();
    void cancelLoads();
    double ratio() const;

    QStringList m_urls;
    bool m_round = false;
    int m_bucketWidth = 320;
    double m_cellWidth = 38;
    double m_cellHeight = 56;
    double m_step = 16;
    double m_radius = 5;
    double m_pictureRadius = 4;
    double m_edge = 0;
    QColor m_edgeColor;
    QColor m_fill;
    std::array<Cell, kMaxCells> m_cells;
    std::array<std::shared_ptr<Ticket>, kMaxCells> m_tickets;
    quint64 m_generation = 0;
    double m_loadedRatio = 0;
};
