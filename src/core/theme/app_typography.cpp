/*
 * Builds the fonts the app draws text with and keeps them in step with one text scale. The style
 * helpers fill an AppTextStyle, whose font() ends in sizedFont(), where the scale held by the
 * single instance and the screen's DPI turn a pixel size into points. head(), body(), prose() and
 * system() read weight and spacing from an options map and end in the same place. When
 * setTextScale() changes the scale, fonts asked for later pick it up by themselves, while texts
 * already in windows are resized by the ratio of new to old scale.
 */
#include "core/theme/app_typography.h"

#include "core/theme/app_colors.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>
#include <functional>

namespace {

// Text converts point sizes with the primary screen's logical DPI, rounded; fractional pixel
// sizes therefore go in as points computed with the same DPI.
double fontDpi()
{
    // The fixed value has to win over the screen's own, or the points computed in sizedFont()
    // would be drawn at another pixel size.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    // Reached when there is no primary screen; a value above zero keeps the division in
    // sizedFont() defined.
    return 100;
}

// Tells an absent option from a given one: a missing key, a null or a value that is no number
// gives nullopt, while an explicit 0 comes through as 0.
std::optional<double> optionalReal(const QVariantMap &options, const char *key)
{
    const QVariant v = options.value(QLatin1String(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

// Colour and line height have no place in a QFont and are dropped here. The text scale is read at
// the time of the call, so the same style gives a larger font after the scale has grown.
QFont AppTextStyle::font() const
{
    return AppTypography::sizedFont(family, size, weight, letterSpacing);
}

// A size of 14 at text scale 1.2 and 96 DPI becomes 14 * 1.2 * 72 / 96 = 12.6 points, which is
// drawn as 16.8 pixels.
QFont AppTypography::sizedFont(const QString &family, double pixelSize, int weight,
                               std::optional<double> letterSpacing)
{
    QFont f(family);
    f.setFamilies({family});
    f.setPointSizeF(pixelSize * instance().textScale() * 72.0 / fontDpi());
    // Weights can come straight from a QML options map: text that is no number arrives as 0 and
    // becomes 100, and 1000 becomes 900.
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    if (letterSpacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    // Kerning stays on; hinting off keeps fractional sizes and spacing as designed.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Built on the first call and never deleted, so a font asked for late in shutdown still finds its
// scale.
AppTypography &AppTypography::instance()
{
    static AppTypography *typography = new AppTypography;
    return *typography;
}

AppTypography *AppTypography::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership the QML engine could delete the object, while C++ callers go on using
    // it through instance().
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

// NaN, infinity, zero and negative values give 1.0; 0.8 passes unchanged and 1.5 becomes 1.2. The
// result is finite and above zero, which setTextScale() relies on when it divides by the scale it
// holds.
double AppTypography::cappedTextScale(double systemScale)
{
    if (!std::isfinite(systemScale) || systemScale <= 0)
        return 1.0;
    return std::min(systemScale, kMaxTextScale);
}

void AppTypography::setTextScale(double systemScale)
{
    const double scale = cappedTextScale(systemScale);
    // Compared after capping: a desktop going from 1.3 to 1.5 stays at 1.2 here, so no text is
    // touched and no signal goes out.
    if (scale == m_textScale)
        return;
    // Must be taken before the old scale is overwritten. Going from 1.0 to 1.2 gives 1.2, and
    // going back gives about 0.833.
    const double factor = scale / m_textScale;
    m_textScale = scale;
    // Fonts come from calls that bindings do not watch: the texts on screen are resized here,
    // and every font asked for from now on carries the new scale.
    rescaleShownTexts(factor);
    // Sent after the resize: bindings woken earlier would set fonts already at the new scale, and
    // the factor would then be applied to them a second time.
    emit textScaleChanged();
}

void AppTypography::rescaleShownTexts(double factor)
{
    // Text items only: controls hand their font down to the texts inside them, which are
    // visited themselves.
    const auto isText = [](const QQuickItem *item) {
        // Matched by class name, which needs no private Qt header and also covers types derived
        // from these.
        return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    };
    std::vector<std::pair<QQuickItem *, QFont>> texts;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (isText(item))
            texts.emplace_back(item, item->property("font").value<QFont>());
        // childItems() follows the visual tree and includes invisible items, so a text that is
        // shown later has the new size too.
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    for (QWindow *window : QGuiApplication::allWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            collect(quick->contentItem());
    // Sizes are taken first: a text whose font follows another's is set from its own old size.
    for (auto &[item, font] : texts) {
        // A QFont carries either a pixel or a point size, and the getter of the other answers -1.
        // Pixel sizes are whole, so 13 * 1.2 = 15.6 becomes 16, and the floor of 1 keeps a
        // shrunken size valid.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
        else if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * factor);
        item->setProperty("font", font);
    }
}

// Reverses the point conversion of sizedFont() but leaves the text scale in: 12.6 points at 96 DPI
// give 16.8.
double AppTypography::pixelSize(const QFont &font) const
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * fontDpi() / 72.0;
}

// These names match the family table in app_fonts.cpp and are repeated in headStyle(), bodyStyle()
// and proseStyle(); a rename has to reach all of them.
QString AppTypography::headFamily() const { return QStringLiteral("Lufga"); }
QString AppTypography::bodyFamily() const { return QStringLiteral("GeistMono"); }
QString AppTypography::proseFamily() const { return QStringLiteral("Urbanist"); }

QFont AppTypography::systemFont() const { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

AppTextStyle AppTypography::headStyle(double size, std::optional<QColor> color, std::optional<double> height,
                                      double letterSpacing, int weight)
{
    return AppTextStyle{QStringLiteral("Lufga"), size, weight, letterSpacing, color, height};
}

AppTextStyle AppTypography::bodyStyle(double size, std::optional<QColor> color, std::optional<double> height,
                                      std::optional<double> letterSpacing, int weight)
{
    return AppTextStyle{QStringLiteral("GeistMono"), size, weight, letterSpacing, color, height};
}

AppTextStyle AppTypography::proseStyle(QColor color, double size, double height,
                                       std::optional<double> letterSpacing, int weight)
{
    return AppTextStyle{QStringLiteral("Urbanist"), size, weight, letterSpacing, color, height};
}

AppTypography::TextTheme AppTypography::textTheme(QColor fg, QColor muted)
{
    return TextTheme{
        .displayLarge = headStyle(32, fg, {}, kHeadLetterSpacing, 700),
        .headlineLarge = headStyle(26, fg, {}, kHeadLetterSpacing, 600),
        .headlineMedium = headStyle(20, fg, {}, kHeadLetterSpacing, 500),
        .titleLarge = headStyle(18, fg, {}, kHeadLetterSpacing, 600),
        .titleMedium = headStyle(16, fg, {}, kHeadLetterSpacing, 600),
        .bodyLarge = bodyStyle(15, fg, {}, {}, 400),
        .bodyMedium = bodyStyle(14, fg, {}, {}, 400),
        .bodySmall = bodyStyle(13, muted, {}, {}, 400),
        .labelLarge = bodyStyle(13, fg, {}, {}, 500),
        .labelMedium = bodyStyle(12, fg, {}, {}, 500),
        .labelSmall = bodyStyle(11, muted, {}, {}, 400),
    };
}

// Built once from the dark palette. The kept styles hold unscaled sizes, so they stay right across
// scale changes.
const AppTypography::TextTheme &AppTypography::theme()
{
    static const TextTheme t = textTheme(AppPalette::dark().fg, AppPalette::dark().muted);
    return t;
}

QFont AppTypography::head(double size, const QVariantMap &options) const
{
    const int weight = options.value(QStringLiteral("weight"), kHeadWeight).toInt();
    // Headings get their tightened spacing even when the option is absent; the other three leave
    // it unset.
    const double spacing = optionalReal(options, "letterSpacing").value_or(kHeadLetterSpacing);
    return headStyle(size, {}, {}, spacing, weight).font();
}

QFont AppTypography::body(double size, const QVariantMap &options) const
{
    const int weight = options.value(QStringLiteral("weight"), 400).toInt();
    return bodyStyle(size, {}, {}, optionalReal(options, "letterSpacing"), weight).font();
}

QFont AppTypography::prose(double size, const QVariantMap &options) const
{
    const int weight = options.value(QStringLiteral("weight"), 400).toInt();
    // The invalid colour and the line height only fill proseStyle()'s parameters; font() reads
    // neither.
    return proseStyle(QColor(), size, kProseHeight, optionalReal(options, "letterSpacing"), weight).font();
}

QFont AppTypography::system(double size, const QVariantMap &options) const
{
    const int weight = options.value(QStringLiteral("weight"), 400).toInt();
    // Only the family name of the platform font is used; its own size and weight give way to the
    // arguments.
    return sizedFont(systemFont().family(), size, weight, optionalReal(options, "letterSpacing"));
}

#include "moc_app_typography.cpp"
