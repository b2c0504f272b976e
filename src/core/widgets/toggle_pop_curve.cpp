#include "core/widgets/toggle_pop_curve.h"

#include <algorithm>
#include <cmath>

TogglePopCurve::TogglePopCurve(QObject *parent) : QObject(parent)
{
    m_animation.setEasingCurve(QEasingCurve::Linear);
    // Setting the animation's range while it is stopped also reports values: only running
    // frames count.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_animation.state() == QAbstractAnimation::Running)
            setT(v.toDouble());
    });
}

double TogglePopCurve::popScale(double p, bool turningOn, double amplitude)
{
    const double inv = 1.0 - std::clamp(p, 0.0, 1.0);
    const double e = 1.0 - inv * inv * inv;
    const double a = turningOn ? amplitude : -amplitude / 2;
    return 1.0 + 4.0 * e * (1.0 - e) * a;
}

void TogglePopCurve::componentComplete()
{
    m_complete = true;
    // At first build the mark already stands where its state says, without a pop.
    m_t = m_value ? 1.0 : 0.0;
    m_progress = 0;
    m_scale = 1;
    emit frame();
}

void TogglePopCurve::setValue(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
    if (!m_complete)
        return;

    const double target = value ? 1.0 : 0.0;
    m_animation.stop();
    if (m_animationsOff) {
        m_blendFrom.reset();
        m_t = target;
        m_progress = 1;
        m_scale = 1;
        emit frame();
        return;
    }
    // A pop still visible: the new run starts at the scale on screen.
    if (std::abs(m_scale - 1.0) >= 0.0005) {
        m_blendFrom = m_scale;
        m_blendRest = 1.0 - m_progress;
    } else {
        m_blendFrom.reset();
    }
    const int duration = int(std::lround(kDurationMs * std::abs(target - m_t)));
    if (duration <= 0) {
        setT(target);
        return;
    }
    m_animation.setStartValue(m_t);
    m_animation.setEndValue(target);
    m_animation.setDuration(duration);
    m_animation.start();
}

void TogglePopCurve::setT(double t)
{
    m_t = t;
    const double p = m_value ? t : 1.0 - t;
    double s = popScale(p, m_value, m_amplitude);
    if (m_blendFrom) {
        const double q = 1.0 - m_blendRest;
        const double w = q > 0.0005 ? std::clamp((1.0 - p) / q, 0.0, 1.0) : 0.0;
        s = s + (*m_blendFrom - s) * w;
        if (w <= 0)
            m_blendFrom.reset();
    }
    // The curve ends at exactly 1, so the settled mark is drawn without a transform.
    if (p >= 1.0)
        s = 1.0;
    m_progress = p;
    m_scale = s;
    emit frame();
}

void TogglePopCurve::setAmplitude(double amplitude)
{
    if (m_amplitude == amplitude)
        return;
    m_amplitude = amplitude;
    emit amplitudeChanged();
}

void TogglePopCurve::setAnimationsOff(bool off)
{
    if (m_animationsOff == off)
        return;
    m_animationsOff = off;
    emit animationsOffChanged();
    if (off && m_animation.state() == QAbstractAnimation::Running) {
        m_animation.stop();
        m_blendFrom.reset();
        m_t = m_value ? 1.0 : 0.0;
        m_progress = 1;
        m_scale = 1;
        emit frame();
    }
}

#include "moc_toggle_pop_curve.cpp"
