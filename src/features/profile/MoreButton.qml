import QtQuick
import Quintaro.Profile
import Quintaro.Theme
import Quintaro.Widgets

// A pill 40 px high with its label centred: highlighted (a brand tint and outline) or plain.
Tactile {
    id: root
    property string label
    property bool highlighted: false

    pressedScale: 0.955
    focusRadius: 20
    height: 40
    Accessible.name: label

    Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.highlighted ? AppColors.alpha(AppColors.brand, 0.14) : AppColors.control
        border.width: 1
        border.color: root.highlighted ? AppColors.alpha(AppColors.brand, 0.55) : AppColors.border
        AppText {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.label
            font: AppTypography.head(13, { weight: 600 })
            color: root.highlighted ? AppColors.brand : AppColors.fg
        }
    }
}
