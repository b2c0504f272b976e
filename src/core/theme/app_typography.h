#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// One text style of the type scale: the font fields plus colour and line height, each of the
// last three optional (unset inherits from the ambient style).
struct AppTextStyle {
    QString family;
    double size = 14;
    int weight = 400;
    std::optional<double> letterSpacing;
    std::optional<QColor> color;
    std::optional<double> height; // a multiple of the size

    QFont font() const;
};

// The three families and the text scale. QML views take fonts from here (a font carries no
// colour or line height: AppText takes those as its own properties).
class AppTypography : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString headFamily READ headFamily CONSTANT)
    Q_PROPERTY(QString bodyFamily READ bodyFamily CONSTANT)
    Q_PROPERTY(QString proseFamily READ proseFamily CONSTANT)
    Q_PROPERTY(double proseHeight READ proseHeight CONSTANT)
    Q_PROPERTY(QFont systemFont READ systemFont CONSTANT)
    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY textScaleChanged)
    // The scale every text size is drawn at: the desktop's text scale, capped at 1.2 (no lower
    // bound). Written by the root view from the platform's setting.
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)

public:
    static constexpr double kHeadLetterSpacing = -0.2;
    static constexpr int kHeadWeight = 600;
    static constexpr double kProseHeight = 1.45;
    static constexpr double kMaxTextScale = 1.2;

    static AppTypography *create(QQmlEngine *, QJSEngine *);
    static AppTypography &instance();

    static AppTextStyle headStyle(double size, std::optional<QColor> color = {}, std::optional<double> height = {},
                                  double letterSpacing = kHeadLetterSpacing, int weight = kHeadWeight);
    static AppTextStyle bodyStyle(double size, std::optional<QColor> color = {}, std::optional<double> height = {},
                                  std::optional<double> letterSpacing = {}, int weight = 400);
    static AppTextStyle proseStyle(QColor color, double size, double height = kProseHeight,
                                   std::optional<double> letterSpacing = {}, int weight = 400);

    // The theme's text scale (slot name -> style), built from fg and muted.
    struct TextTheme {
        AppTextStyle displayLarge, headlineLarge, headlineMedium, titleLarge, titleMedium, bodyLarge, bodyMedium,
            bodySmall, labelLarge, labelMedium, labelSmall;
    };
    static TextTheme textTheme(QColor fg, QColor muted);

    // options: weight (100..900), letterSpacing (px). head defaults: weight 600, spacing -0.2.
    Q_INVOKABLE QFont head(double size, const QVariantMap &options = {}) const;
    Q_INVOKABLE QFont body(double size, const QVariantMap &options = {}) const;
    Q_INVOKABLE QFont prose(double size, const QVariantMap &options = {}) const;
    // The platform's interface font at a size (texts that take no app family).
    Q_INVOKABLE QFont system(double size, const QVariantMap &options = {}) const;

    // The logical pixel size of a font from here (they carry point sizes).
    Q_INVOKABLE double pixelSize(const QFont &font) const;

    QString headFamily() const;
    QString bodyFamily() const;
    QString proseFamily() const;
    double proseHeight() const { return kProseHeight; }
    // The platform's interface font, for texts that take no app family.
    QFont systemFont() const;

    QFont displayLarge() const { return theme().displayLarge.font(); }
    QFont headlineLarge() const { return theme().headlineLarge.font(); }
    QFont headlineMedium() const { return theme().headlineMedium.font(); }
    QFont titleLarge() const { return theme().titleLarge.font(); }
    QFont titleMedium() const { return theme().titleMedium.font(); }
    QFont bodyLarge() const { return theme().bodyLarge.font(); }
    QFont bodyMedium() const { return theme().bodyMedium.font(); }
    QFont bodySmall() const { return theme().bodySmall.font(); }
    QFont labelLarge() const { return theme().labelLarge.font(); }
    QFont labelMedium() const { return theme().labelMedium.font(); }
    QFont labelSmall() const { return theme().labelSmall.font(); }

    double textScale() const { return m_textScale; }
    // Takes the desktop's scale; texts already on screen are redrawn at the new size.
    void setTextScale(double systemScale);
    // The scale drawn for a desktop scale: capped at kMaxTextScale; one that cannot be drawn is 1.
    static double cappedTextScale(double systemScale);

    // A font of the given logical pixel size (times the text scale), fractional sizes kept
    // (QFont's pixel size is whole).
    static QFont sizedFont(const QString &family, double pixelSize, int weight,
                           std::optional<double> letterSpacing);

signals:
    void textScaleChanged();

private:
    AppTypography() = default;
    static void rescaleShownTexts(double factor);

    double m_textScale = 1.0;
    static const TextTheme &theme();
};
