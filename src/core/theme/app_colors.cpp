/*
 * Supplies the fixed dark palette, blends palettes and single colours, and hands the colour object
 * to QML. Blending a palette applies the single-colour blend to each role in turn, so rounding and
 * limits are decided in one place. Both the palette and the colour object are created on first use
 * and then shared.
 */
#include "core/theme/app_colors.h"

#include <QQmlEngine>

#include <cmath>

const AppPalette &AppPalette::dark()
{
    // Values are 0xAARRGGBB, all fully opaque. Designated initialisers must follow the order in
    // which AppPalette declares its members.
    static const AppPalette palette{
        .bg = QColor::fromRgba(0xFF0E0E0D),
        .fg = QColor::fromRgba(0xFFF5F2EA),
        .card = QColor::fromRgba(0xFF161513),
        .cardFg = QColor::fromRgba(0xFFF5F2EA),
        .sheet = QColor::fromRgba(0xFF1A1815),
        .sheetFg = QColor::fromRgba(0xFFF5F2EA),
        .primary = QColor::fromRgba(0xFFF5F2EA),
        .primaryFg = QColor::fromRgba(0xFF161310),
        .control = QColor::fromRgba(0xFF201E1B),
        .controlFg = QColor::fromRgba(0xFFF5F2EA),
        .placeholder = QColor::fromRgba(0xFF201E1B),
        .muted = QColor::fromRgba(0xFFB8AFA4),
        .highlight = QColor::fromRgba(0xFF2A2723),
        .highlightFg = QColor::fromRgba(0xFFF5F2EA),
        .danger = QColor::fromRgba(0xFFC4503A),
        .border = QColor::fromRgba(0xFF2E2A26),
        .inputBorder = QColor::fromRgba(0xFF2E2A26),
        .brand = QColor::fromRgba(0xFFE8A13A),
        .accent = QColor::fromRgba(0xFFE8A13A),
    };
    return palette;
}

// Listed by hand in declaration order. A role left out would still compile and leave a default,
// invalid QColor at the end of the array.
std::array<QColor, 19> AppPalette::roles() const
{
    return {bg,      fg,        card,        cardFg, sheet, sheetFg, primary,
            primaryFg, control, controlFg, placeholder, muted, highlight, highlightFg, danger, border,
            inputBorder, brand, accent};
}

AppPalette AppPalette::lerp(const AppPalette *other, double t) const
{
    if (!other)
        return *this;
    // t is not limited here. Each channel is clamped instead, so t = 1.5 takes 100 towards 200 to
    // 250, but 0 towards 200 gives 300 and stops at 255.
    auto mix = [t](const QColor &a, const QColor &b) { return AppColors::lerp(a, b, t); };
    const AppPalette &o = *other;
    // Filled by position: two swapped lines would compile and put colours in the wrong roles.
    return AppPalette{mix(bg, o.bg),
                      mix(fg, o.fg),
                      mix(card, o.card),
                      mix(cardFg, o.cardFg),
                      mix(sheet, o.sheet),
                      mix(sheetFg, o.sheetFg),
                      mix(primary, o.primary),
                      mix(primaryFg, o.primaryFg),
                      mix(control, o.control),
                      mix(controlFg, o.controlFg),
                      mix(placeholder, o.placeholder),
                      mix(muted, o.muted),
                      mix(highlight, o.highlight),
                      mix(highlightFg, o.highlightFg),
                      mix(danger, o.danger),
                      mix(border, o.border),
                      mix(inputBorder, o.inputBorder),
                      mix(brand, o.brand),
                      mix(accent, o.accent)};
}

AppColors &AppColors::instance()
{
    // Never deleted, so references to it stay valid until the process ends.
    static AppColors *colors = new AppColors;
    return *colors;
}

AppColors *AppColors::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the object and delete it with itself, leaving
    // instance() with a dangling reference.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QColor AppColors::alpha(const QColor &color, double alpha)
{
    QColor c = color;
    // Out-of-range input is pulled to the nearest end, so 1.2 gives an opaque colour and -1 a
    // fully transparent one.
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor AppColors::lerp(const QColor &a, const QColor &b, double t)
{
    // Channels in 0..255 as the palette defines them; rounding keeps t = 0 and 1 exact.
    auto ch = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    // From 14 to 245 at t = 0.25 a channel is 71.75, rounded to 72. Alpha is mixed on its own and
    // does not weight the others, so the red, green and blue of a fully transparent colour still
    // affect the result.
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()),
                  ch(a.alpha(), b.alpha()));
}

#include "moc_app_colors.cpp"
