import QtQuick
import Quintaro.Theme

// A small centred pill of muted text: day headings and system lines.
Item {
    id: root
    property string text
    implicitHeight: pill.height + 12
    width: parent ? parent.width : 0

    Rectangle {
        id: pill
        anchors.centerIn: parent
        width: Math.min(label.implicitWidth + 24, root.width - 32)
        height: label.height + 10
        radius: height / 2
        color: AppColors.control
        AppText {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 56)
            text: root.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTypography.body(12, { weight: 500 })
            color: AppColors.muted
        }
    }
}
