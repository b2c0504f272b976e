import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A 40 px pill with its label centred: plain, or emphasised in the brand colour.
Tactile {
    id: root
    property string label
    property bool emphasised: false

    height: 40
    pressedScale: 0.955
    focusRadius: 20
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.emphasised ? AppColors.alpha(AppColors.brand, 0.14) : AppColors.control
        border.width: 1
        border.color: root.emphasised ? AppColors.alpha(AppColors.brand, 0.55) : AppColors.border
        AppText {
            objectName: "moreButtonLabel"
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: root.label
            font: AppTypography.body(13, { weight: 600 })
            color: root.emphasised ? AppColors.brand : AppColors.fg
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
