import QtQuick
import Quintaro.Theme

// The product's wordmark: "Quint" upright in the foreground colour, "aro" in italic in the
// accent colour, one line in Fraunces.
Row {
    id: root
    objectName: "quintoWordmark"
    property real fontSize: 24
    Accessible.role: Accessible.StaticText
    Accessible.name: "Quintaro"

    Text {
        objectName: "wordmarkLead"
        text: "Quint"
        font.family: "Fraunces"
        font.pixelSize: root.fontSize
        font.weight: Font.DemiBold
        font.letterSpacing: -0.4
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.0
        color: AppColors.fg
        textFormat: Text.PlainText
    }
    Text {
        objectName: "wordmarkTail"
        text: "aro"
        font.family: "Fraunces"
        font.pixelSize: root.fontSize
        font.weight: Font.DemiBold
        font.italic: true
        font.letterSpacing: -0.4
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.0
        color: AppColors.accent
        textFormat: Text.PlainText
    }
}
