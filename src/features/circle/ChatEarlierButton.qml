import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The pill over the oldest message that pages back; it reads "Loading…" and ignores taps while
// a page is on its way.
Item {
    id: root
    property bool busy: false
    property bool shown: true
    signal tapped()
    implicitHeight: 48

    Tactile {
        objectName: "chatEarlier"
        visible: root.shown
        anchors.centerIn: parent
        width: label.implicitWidth + 32
        height: 32
        focusRadius: 16
        enabled: !root.busy
        Accessible.name: "Load earlier messages"
        onTap: root.tapped()
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: AppColors.control
            border.width: 1
            border.color: AppColors.border
        }
        AppText {
            id: label
            anchors.centerIn: parent
            text: root.busy ? "Loading…" : "Earlier"
            font: AppTypography.body(13, { weight: 600 })
        }
    }
}
