#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PosterActionsController;
class TogglePopCurve;

// How one round poster button looks: everything its picture is drawn from.
struct PosterFaceLook {
    double size = 34;
    double iconSize = 16;
    QColor disc;
    QColor border;
    QColor glyphColor;
    // Icon data (see Icons); empty while busy (the spinner stands in its place).
    QVariantList glyph;
    int glyphIndex = -1;

    // Equal looks draw equal pictures: the key of the shared texture.
    QString key(double pixelRatio) const;
    // The same test without building the key (the faces are set up by the hundred).
    bool drawsLike(const PosterFaceLook &other) const;
};

// The picture of a look: the soft shadow, the disc with its hairline border and the glyph, at
// the pixel ratio; `origin` says where the disc's top left lies in it (the shadow reaches past).
QImage renderPosterFace(const PosterFaceLook &look, double pixelRatio, QPointF *origin);
// The pictures of `looks` standing `pitch` apart down a column, each over the ones above it, as
// one picture; `origin` says where the first disc's top left lies in it.
QImage renderPosterFaceColumn(const QList<PosterFaceLook> &looks, double pitch, double pixelRatio, QPointF *origin);

// One round button on a poster as it is drawn: a single textured node from a picture shared by
// every equal face of the window. It takes no input (the press targets lie over it when needed).
class PosterFace : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool value READ value NOTIFY stateChanged)
    Q_PROPERTY(double t READ t NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)

public:
    explicit PosterFace(QQuickItem *parent = nullptr);

    bool value() const { return m_value; }
    double t() const { return m_t; }
    bool busy() const { return m_busy; }
    void setState(bool value, double t, bool busy);
    void setLook(const PosterFaceLook &look);
    const PosterFaceLook &look() const { return m_look; }
    // Faces standing under this one, `pitch` apart, drawn with it as one picture (their shadows
    // overlap: one picture blends each pixel once); none draws this face alone.
    void setBelow(const QList<PosterFaceLook> &below, double pitch);
    // Off while another face draws this one in its picture.
    void setDrawn(bool drawn);

signals:
    void stateChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QString pictureKey(double pixelRatio) const;

    PosterFaceLook m_look;
    QList<PosterFaceLook> m_below;
    double m_pitch = 0;
    bool m_drawn = true;
    QString m_drawnKey;
    bool m_value = false;
    double m_t = 0;
    bool m_busy = false;
};

// The four buttons on a poster (play; watchlist, watched, download down the right edge) drawn
// from a PosterActionsController's state: a grid shows hundreds of posters, so the faces are made
// here rather than from items and bindings each. Marks pop when they change.
class PosterFaces : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PosterActionsController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(double buttonSize MEMBER m_buttonSize WRITE setButtonSize NOTIFY layoutChanged)
    Q_PROPERTY(double iconSize MEMBER m_iconSize WRITE setIconSize NOTIFY layoutChanged)
    Q_PROPERTY(double playSize MEMBER m_playSize WRITE setPlaySize NOTIFY layoutChanged)
    Q_PROPERTY(double playIconSize MEMBER m_playIconSize WRITE setPlayIconSize NOTIFY layoutChanged)
    Q_PROPERTY(double inset MEMBER m_inset WRITE setInset NOTIFY layoutChanged)
    Q_PROPERTY(double gap MEMBER m_gap WRITE setGap NOTIFY layoutChanged)
    Q_PROPERTY(bool showPlay MEMBER m_showPlay WRITE setShowPlay NOTIFY layoutChanged)
    // Where the right column of buttons stands.
    Q_PROPERTY(double rightX READ rightX NOTIFY layoutChanged)
    // The pops of the two marks, for what lies over their faces.
    Q_PROPERTY(double listPopScale READ listPopScale NOTIFY popChanged)
    Q_PROPERTY(double eyePopScale READ eyePopScale NOTIFY popChanged)
    // The play face, for the spinner that stands in for its glyph.
    Q_PROPERTY(QQuickItem *playFace READ playFace CONSTANT)

public:
    enum Face { Play, Watchlist, Watched, Download, FaceCount };
    Q_ENUM(Face)

    explicit PosterFaces(QQuickItem *parent = nullptr);

    PosterActionsController *controller() const { return m_controller; }
    void setController(PosterActionsController *controller);
    void setButtonSize(double v) { setLayoutValue(m_buttonSize, v); }
    void setIconSize(double v) { setLayoutValue(m_iconSize, v); }
    void setPlaySize(double v) { setLayoutValue(m_playSize, v); }
    void setPlayIconSize(double v) { setLayoutValue(m_playIconSize, v); }
    void setInset(double v) { setLayoutValue(m_inset, v); }
    void setGap(double v) { setLayoutValue(m_gap, v); }
    void setShowPlay(bool show);
    double rightX() const { return width() - m_inset - m_buttonSize; }
    double listPopScale() const;
    double eyePopScale() const;
    QQuickItem *playFace() const;

    // A press target's own scale (its press look), carried by the face under it.
    Q_INVOKABLE void setPressScale(int face, double scale);

    void componentComplete() override;

signals:
    void controllerChanged();
    void layoutChanged();
    void popChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setLayoutValue(double &member, double v);
    void layout();
    void refresh();
    void loadGlyphs();

    QPointer<PosterActionsController> m_controller;
    QMetaObject::Connection m_marks;
    QMetaObject::Connection m_busy;
    PosterFace *m_faces[FaceCount] = {};
    double m_press[FaceCount] = {1, 1, 1, 1};
    TogglePopCurve *m_listPop = nullptr;
    TogglePopCurve *m_eyePop = nullptr;
    QVariantList m_glyphs;
    double m_buttonSize = 34;
    double m_iconSize = 16;
    double m_playSize = 32;
    double m_playIconSize = 15;
    double m_inset = 6;
    double m_gap = 6;
    bool m_showPlay = true;
};
