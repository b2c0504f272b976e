import QtQuick
import Quintaro.Theme

// A round icon button of a download row, drawn; its press target is made only while the row's
// are (`live`). Its label is announced, not drawn.
Item {
    id: root
    property var glyph: []
    property string label
    property bool danger: false
    property bool primary: false
    property alias live: hit.live
    signal tap()

    width: 36
    height: 36

    Rectangle {
        objectName: "action:" + root.label
        anchors.fill: parent
        radius: width / 2
        scale: hit.pressScale
        color: root.primary ? AppColors.accent : Qt.rgba(AppColors.control.r, AppColors.control.g, AppColors.control.b, 0.6)
        AppIcon {
            anchors.centerIn: parent
            size: 18
            icon: root.glyph
            color: root.primary ? AppColors.bg : root.danger ? AppColors.danger : AppColors.fg
        }
    }
    DownloadPressTarget {
        id: hit
        anchors.fill: parent
        label: root.label
        onTap: root.tap()
    }
}
