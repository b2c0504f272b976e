/*
 * Declares a palette of named colours and a QML singleton that exposes each of them as a read-only
 * property. Every property read goes through one private accessor to the shared dark palette, so
 * the singleton holds no colours itself. The properties are constant, which means that views are
 * never told of a change. The static helpers work on the colours passed to them and do not touch
 * the palette.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>

class QJSEngine;
class QQmlEngine;

// The app's colour roles, in their fixed order. There is one dark palette; other values exist
// only as interpolations made by lerp.
struct AppPalette {
    // The order matters beyond this line: dark() must initialise in it, lerp() fills a new palette
    // by position, and roles() repeats it. A new role needs an entry in all three, a larger array
    // in roles(), and a property with its getter in AppColors if views are to use it.
    QColor bg, fg, card, cardFg, sheet, sheetFg, primary, primaryFg, control, controlFg, placeholder, muted,
        highlight, highlightFg, danger, border, inputBorder, brand, accent;

    // Built on the first call; every call returns a reference to the same object, so it need not
    // be copied to be kept.
    static const AppPalette &dark();

    // Role by role; without another palette this one unchanged.
    AppPalette lerp(const AppPalette *other, double t) const;

    // The size is the number of colour members above and has to grow with them.
    std::array<QColor, 19> roles() const;
    // Compares every role exactly, with no tolerance, so a difference of one step in a single
    // channel makes two palettes unequal.
    bool operator==(const AppPalette &) const = default;
};

// The colour roles for views, and the colour arithmetic they need (Qt 6.4 QML has no alpha
// helper).
class AppColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor fg READ fg CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor cardFg READ cardFg CONSTANT)
    Q_PROPERTY(QColor sheet READ sheet CONSTANT)
    Q_PROPERTY(QColor sheetFg READ sheetFg CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor primaryFg READ primaryFg CONSTANT)
    Q_PROPERTY(QColor control READ control CONSTANT)
    Q_PROPERTY(QColor controlFg READ controlFg CONSTANT)
    Q_PROPERTY(QColor placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor highlight READ highlight CONSTANT)
    Q_PROPERTY(QColor highlightFg READ highlightFg CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor inputBorder READ inputBorder CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)

public:
    // The QML engine calls this to obtain the singleton, as the constructor is private. It returns
    // the same object as instance(), so C++ and QML share it; neither argument is used.
    static AppColors *create(QQmlEngine *, QJSEngine *);
    static AppColors &instance();

    // These getters return copies, so a caller cannot alter the palette through them. They back
    // CONSTANT properties, whose value must stay the same for the life of the object; a palette
    // that can be switched at run time would need notify signals instead.
    QColor bg() const { return p().bg; }
    QColor fg() const { return p().fg; }
    QColor card() const { return p().card; }
    QColor cardFg() const { return p().cardFg; }
    QColor sheet() const { return p().sheet; }
    QColor sheetFg() const { return p().sheetFg; }
    QColor primary() const { return p().primary; }
    QColor primaryFg() const { return p().primaryFg; }
    QColor control() const { return p().control; }
    QColor controlFg() const { return p().controlFg; }
    QColor placeholder() const { return p().placeholder; }
    QColor muted() const { return p().muted; }
    QColor highlight() const { return p().highlight; }
    QColor highlightFg() const { return p().highlightFg; }
    QColor danger() const { return p().danger; }
    QColor border() const { return p().border; }
    QColor inputBorder() const { return p().inputBorder; }
    QColor brand() const { return p().brand; }
    QColor accent() const { return p().accent; }

    // The colour with its alpha replaced (0..1).
    Q_INVOKABLE static QColor alpha(const QColor &color, double alpha);
    // Channel-wise interpolation, alpha included.
    Q_INVOKABLE static QColor lerp(const QColor &a, const QColor &b, double t);

private:
    // Private, so that instance() is the only place where an object is made.
    AppColors() = default;
    // The single point where the getters choose their palette.
    static const AppPalette &p() { return AppPalette::dark(); }
};
