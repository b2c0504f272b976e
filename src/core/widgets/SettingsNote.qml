import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// A boxed note inside a settings card.
Rectangle {
    id: root
    property string text

    width: parent ? parent.width : implicitWidth
    implicitHeight: noteText.implicitHeight + 28
    height: implicitHeight
    radius: 14
    color: AppColors.bg
    border.width: 1
    border.color: AppColors.alpha(AppColors.border, 0.7)

    AppText {
        id: noteText
        x: 14
        y: 14
        width: root.width - 28
        text: root.text
        font: AppTypography.body(12.5)
        lineHeightFactor: 1.45
        color: AppColors.muted
        wrapMode: Text.Wrap
    }
}
