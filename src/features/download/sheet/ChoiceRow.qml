import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One route of the popup: an icon on a disc, a bold title over a muted subtitle, and a chevron
// when the route leads on to a list.
Tactile {
    id: root
    property var glyph: []
    property color disc: AppColors.control
    property color iconColor: AppColors.fg
    property string title
    property string subtitle
    property bool divider: false
    property bool chevron: false

    width: parent ? parent.width : 240
    implicitHeight: 60
    pressedScale: 0.98
    Accessible.name: title

    Rectangle {
        visible: root.divider
        width: parent.width
        height: 1
        color: AppColors.border
    }
    Rectangle {
        id: discShape
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 17
        color: root.disc
        AppIcon { anchors.centerIn: parent; icon: root.glyph; size: 17; color: root.iconColor }
    }
    Column {
        x: discShape.x + discShape.width + 12
        width: parent.width - x - (root.chevron ? 34 : 12)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        AppText {
            width: parent.width
            text: root.title
            elide: Text.ElideRight
            font: AppTypography.body(14, { weight: 700 })
        }
        AppText {
            width: parent.width
            text: root.subtitle
            elide: Text.ElideRight
            color: AppColors.muted
            font: AppTypography.body(12)
        }
    }
    AppIcon {
        visible: root.chevron
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        icon: SheetIcons.chevronRight
        size: 16
        color: AppColors.muted
    }
}
