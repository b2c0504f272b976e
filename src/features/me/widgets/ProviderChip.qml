import QtQuick
import Quintaro.Theme

// One linked sign-in method under the account's address: its mark and a label.
Rectangle {
    id: root
    property Component mark: null
    property string label

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppColors.bg
    border.width: 1
    border.color: AppColors.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Loader {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.mark
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: AppTypography.body(12)
            color: AppColors.fg
        }
    }
}
