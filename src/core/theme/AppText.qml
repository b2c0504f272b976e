import QtQuick
import Quintaro.Theme

// Text of the app. Plain text by default: texts from the service or from users must never be
// read as markup (rich text would also fetch <img> sources).
Text {
    // A multiple of the font size, as the type scale gives line heights; 0 keeps the font's own.
    property real lineHeightFactor: 0

    textFormat: Text.PlainText
    color: AppColors.fg
    font: AppTypography.bodyMedium
    lineHeightMode: lineHeightFactor > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: lineHeightFactor > 0 ? lineHeightFactor * AppTypography.pixelSize(font) : 1.0
}
