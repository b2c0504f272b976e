import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Library

// One row of the library: an icon tile, a title over its subtitle, and a chevron.
Tactile {
    id: root
    property var glyph: []
    property string title
    property string subtitle

    width: parent ? parent.width : implicitWidth
    height: 44 + 32
    pressedScale: 0.99
    focusRadius: 16
    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border

        Rectangle {
            id: tile
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 12
            color: AppColors.control
            AppIcon {
                anchors.centerIn: parent
                icon: root.glyph
                size: 19
                color: AppColors.fg
            }
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            AppText {
                width: parent.width
                text: root.title
                font: AppTypography.body(15, { weight: 500, letterSpacing: -0.1 })
                elide: Text.ElideRight
            }
            AppText {
                objectName: "rowSubtitle"
                width: parent.width
                text: root.subtitle
                font: AppTypography.body(12)
                color: AppColors.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        AppIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            icon: LibraryIcons.chevron
            size: 17
            color: AppColors.alpha(AppColors.muted, 0.7)
        }
    }
}
