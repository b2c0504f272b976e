import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round action of the folder view: its icon on its fill colour, a spinner while busy; without a
// tap to run it is dimmed and inert.
Tactile {
    id: root
    property var glyph
    property color fill: AppColors.accent
    property color iconColor: AppColors.bg
    property bool busy: false
    property bool active: true

    implicitWidth: 34
    implicitHeight: 34
    focusRadius: width / 2
    enabled: active
    opacity: active ? 1 : 0.4

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.fill
    }
    AppIcon {
        visible: !root.busy
        anchors.centerIn: parent
        icon: root.glyph
        size: 16
        color: root.iconColor
    }
    Spinner {
        visible: root.busy
        anchors.centerIn: parent
        size: 16
        color: root.iconColor
    }
}
