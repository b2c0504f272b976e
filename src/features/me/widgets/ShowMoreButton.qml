import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets
import Quintaro.Widgets

// An outlined pill 40 px high, centred on its line.
Item {
    id: root
    property string label
    signal tap()
    width: parent ? parent.width : implicitWidth
    height: 40

    PressSurface {
        id: button
        objectName: "showMoreButton"
        anchors.horizontalCenter: parent.horizontalCenter
        pressedScale: 0.96
        focusRadius: 20
        width: text.implicitWidth + 40
        height: 40
        Accessible.role: Accessible.Button
        Accessible.name: root.label
        Accessible.onPressAction: button.tap()
        onTap: root.tap()
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppColors.bg
            border.width: 1
            border.color: AppColors.border
            AppText {
                id: text
                anchors.centerIn: parent
                text: root.label
                font: AppTypography.head(12.5, { weight: 600 })
            }
        }
    }
}
