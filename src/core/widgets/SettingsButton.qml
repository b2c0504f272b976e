import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The pill button of the settings cards. Without an onTap handler, or while busy, it is dimmed
// and ignores taps (and Tab passes it by).
Tactile {
    id: root
    property string label
    // Icon data (see Icons) or null; `icon` is the toolkit button's own.
    property var glyph: null
    property int kind: SettingsButtonKind.Plain
    property bool busy: false
    property color fill: "transparent"        // filled only; unset: accent
    property color textColor: "transparent"   // filled only; unset: bg
    property bool expand: false

    readonly property bool active: hasTap && !busy
    readonly property color fillColor: kind === SettingsButtonKind.Filled
                                       ? (fill.a > 0 ? fill : AppColors.accent) : "transparent"
    readonly property color outlineColor: kind === SettingsButtonKind.Filled ? fillColor
                                        : kind === SettingsButtonKind.Danger ? AppColors.alpha(AppColors.danger, 0.45)
                                        : AppColors.border
    readonly property color contentColor: kind === SettingsButtonKind.Filled
                                          ? (textColor.a > 0 ? textColor : AppColors.bg)
                                          : kind === SettingsButtonKind.Danger ? AppColors.danger : AppColors.fg

    implicitHeight: 40
    // From the content's own sizes, never from the row's width, which follows the button's.
    implicitWidth: (busy ? 16 : labelText.implicitWidth + (glyph !== null ? 23 : 0)) + 36
    width: expand && parent ? parent.width : implicitWidth
    height: 40
    opacity: active ? 1 : 0.55

    pressedScale: 0.97
    focusRadius: height / 2
    enabled: active
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.fillColor
        border.width: 1
        border.color: root.outlineColor
    }
    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 36)
        spacing: 8
        Spinner {
            visible: root.busy
            anchors.verticalCenter: parent.verticalCenter
            size: 16
            strokeWidth: 2
            color: root.contentColor
        }
        AppIcon {
            visible: !root.busy && root.glyph !== null
            anchors.verticalCenter: parent.verticalCenter
            icon: root.glyph !== null ? root.glyph : []
            size: 15
            strokeWidth: 1.8
            color: root.contentColor
        }
        AppText {
            id: labelText
            visible: !root.busy
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - 36 - (root.glyph !== null ? 23 : 0))
            text: root.label
            font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
            color: root.contentColor
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
