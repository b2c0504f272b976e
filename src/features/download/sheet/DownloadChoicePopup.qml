import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Download.Sheet

// The routes of one file (or season) in a small card beside its button. A press outside closes
// it; a row closes it with its route, which runs once the popup is gone.
Popup {
    id: popup
    objectName: "downloadChoice"
    property rect anchorRect
    property bool locked: false
    property bool hasBrowse: false
    property bool hasFast: false
    property bool hasCopy: false
    property bool hasTelegram: false
    property var result: undefined
    readonly property int ms: Motion.animationsOff ? 0 : 160
    readonly property rect placed: ChoicePlacement.place(anchorRect, parent ? parent.width : 0,
                                                          parent ? parent.height : 0, column.implicitHeight)
    readonly property bool fastRow: hasBrowse || hasFast

    function choose(route) {
        result = route
        close()
    }

    modal: true
    dim: false
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: placed.x
    y: placed.y
    width: placed.width
    height: placed.height
    transformOrigin: Item.TopRight
    T.Overlay.modal: Item {}
    background: Item {
        BoxShadow {
            target: card
            cornerRadius: 16
            blurRadius: 24
            offsetY: 8
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 16
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: popup.ms }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: popup.ms; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: popup.ms }
        NumberAnimation { property: "scale"; from: 1; to: 0.96; duration: popup.ms; easing.type: Easing.InCubic }
    }

    contentItem: Item {
        clip: true
        Column {
            id: column
            width: parent.width
            ChoiceRow {
                objectName: "routeFast"
                visible: popup.fastRow
                glyph: popup.locked ? SheetIcons.lock : SheetIcons.lightning
                disc: popup.locked ? AppColors.control : AppColors.accent
                iconColor: popup.locked ? AppColors.fg : AppColors.bg
                title: "Fast download"
                subtitle: popup.locked ? "Unlock with Premium"
                        : popup.hasBrowse ? "Browse files here" : "Full speed, on this PC"
                chevron: !popup.locked && popup.hasBrowse
                onTap: popup.choose("fast")
            }
            ChoiceRow {
                objectName: "routeCopy"
                visible: popup.hasCopy
                glyph: SheetIcons.copy
                title: "Copy link"
                subtitle: "For IDM / 1DM"
                divider: popup.fastRow
                onTap: popup.choose("copy")
            }
            ChoiceRow {
                objectName: "routeTelegram"
                visible: popup.hasTelegram
                glyph: SheetIcons.paperPlane
                title: "Free on Telegram"
                subtitle: "Slower, opens Telegram"
                divider: popup.fastRow || popup.hasCopy
                onTap: popup.choose("telegram")
            }
            Item {
                objectName: "noRoute"
                visible: !popup.fastRow && !popup.hasCopy && !popup.hasTelegram
                width: parent.width
                height: 72
                AppIcon {
                    id: noRouteIcon
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    icon: SheetIcons.document
                    size: 20
                    color: AppColors.muted
                }
                Column {
                    x: noRouteIcon.x + noRouteIcon.width + 12
                    width: parent.width - x - 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    AppText {
                        width: parent.width
                        text: "No route for this copy"
                        font: AppTypography.body(14, { weight: 600 })
                    }
                    AppText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Pick another file in this quality."
                        color: AppColors.muted
                        font: AppTypography.body(12)
                    }
                }
            }
        }
    }
}
