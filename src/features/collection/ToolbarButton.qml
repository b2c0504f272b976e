import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// The toolbar's pill button: icon, label, an optional count badge and an optional trailing icon.
// An active button is drawn inverted.
Tactile {
    id: root
    // Icon data (see Icons); `icon` is the toolkit button's own.
    property var glyph: []
    property string label
    property bool active: false
    property string badge: ""
    property var trailingGlyph: []

    readonly property color ink: active ? AppColors.bg : AppColors.fg
    implicitWidth: content.implicitWidth + 28
    implicitHeight: 36
    focusRadius: height / 2
    Accessible.name: badge.length > 0 ? label + ", " + badge : label
    Accessible.checkable: true
    Accessible.checked: active

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.active ? AppColors.fg : AppColors.control
        border.width: 1
        border.color: root.active ? AppColors.fg : AppColors.border
        Behavior on color { ColorAnimation { duration: 160 } }
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 7
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.glyph && root.glyph.length > 0
            icon: root.glyph
            size: 16
            color: root.ink
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: AppTypography.body(13, { weight: 600 })
            color: root.ink
        }
        Rectangle {
            objectName: "toolbarBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.badge.length > 0
            width: Math.max(18, badgeText.implicitWidth + 10)
            height: 18
            radius: 9
            color: root.active ? AppColors.bg : AppColors.fg
            AppText {
                id: badgeText
                anchors.centerIn: parent
                text: root.badge
                font: AppTypography.body(11, { weight: 700 })
                color: root.active ? AppColors.fg : AppColors.bg
            }
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.trailingGlyph && root.trailingGlyph.length > 0
            icon: root.trailingGlyph
            size: 14
            color: root.ink
        }
    }
}
