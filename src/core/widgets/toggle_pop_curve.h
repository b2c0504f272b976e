#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The pop of a two-state mark: t runs towards the state (0 off, 1 on) over 220 ms and the scale
// swells (turning on) or dips (turning off) and settles at exactly 1. A change in mid-pop
// starts from the scale on screen and blends into the new curve.
class TogglePopCurve : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double amplitude READ amplitude WRITE setAmplitude NOTIFY amplitudeChanged)
    Q_PROPERTY(bool animationsOff READ animationsOff WRITE setAnimationsOff NOTIFY animationsOffChanged)
    Q_PROPERTY(double t READ t NOTIFY frame)
    Q_PROPERTY(double scale READ scale NOTIFY frame)
    Q_PROPERTY(double progress READ progress NOTIFY frame)

public:
    static constexpr int kDurationMs = 220;

    explicit TogglePopCurve(QObject *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    double amplitude() const { return m_amplitude; }
    void setAmplitude(double amplitude);
    bool animationsOff() const { return m_animationsOff; }
    void setAnimationsOff(bool off);

    double t() const { return m_t; }
    double scale() const { return m_scale; }
    double progress() const { return m_progress; }
    bool blending() const { return m_blendFrom.has_value(); }

    // The pop's own curve at progress p (0..1): 1 + 4·e·(1 − e)·a with e = ease-out-cubic(p),
    // a = amplitude turning on and −amplitude/2 turning off.
    static double popScale(double p, bool turningOn, double amplitude);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void valueChanged();
    void amplitudeChanged();
    void animationsOffChanged();
    void frame();

private:
    void setT(double t);

    bool m_value = false;
    double m_amplitude = 0.18;
    bool m_animationsOff = false;
    bool m_complete = false;
    double m_t = 0;
    double m_scale = 1;
    double m_progress = 0;
    std::optional<double> m_blendFrom;
    double m_blendRest = 0;
    QVariantAnimation m_animation;
};
