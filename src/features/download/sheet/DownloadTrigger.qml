import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The round download button of a file row; a spinner while a start or a link claim runs. It still
// takes presses then (the routes themselves do nothing while busy).
Tactile {
    id: root
    property bool busy: false

    implicitWidth: 38
    implicitHeight: 38
    focusRadius: width / 2
    Accessible.name: "Download options"

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppColors.accent
    }
    AppIcon {
        visible: !root.busy
        anchors.centerIn: parent
        icon: SheetIcons.download
        size: 18
        color: AppColors.bg
    }
    Spinner {
        visible: root.busy
        anchors.centerIn: parent
        size: 18
        color: AppColors.bg
    }
}
