import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// The category choices under the pill, right edges aligned. It reports the chosen index, or -1
// when it closed without a choice.
Popup {
    id: root
    // The pill's rectangle in window coordinates.
    property rect anchorRect
    property int current: 0
    property var categories: []
    property int chosen: -1
    readonly property var glyphs: [Icons.typeAll, Icons.typeMovie, Icons.typeSeries, Icons.typeAnime, Icons.typeAsian]
    signal finished(int index)

    objectName: "searchCategoryMenu"
    parent: T.Overlay.overlay
    width: 176
    x: Math.max(0, Math.min(parent ? parent.width : 0, anchorRect.x + anchorRect.width)) - width
    y: anchorRect.y + anchorRect.height + 8
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    T.Overlay.modal: Rectangle {
        color: "transparent"
        Accessible.name: "Dismiss"
    }

    property real grow: 0
    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.animationsOff ? 0 : 150; easing.type: Easing.OutCubic }
            NumberAnimation { property: "grow"; from: 0; to: 1; duration: Motion.animationsOff ? 0 : 150; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.animationsOff ? 0 : 150; easing.type: Easing.OutCubic }
    }

    implicitHeight: column.implicitHeight * grow
    background: Item {
        BoxShadow {
            target: box
            cornerRadius: 16
            shadowColor: "#66000000"
            offsetY: 10
            blurRadius: 24
        }
        Rectangle {
            id: box
            anchors.fill: parent
            radius: 16
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
        }
    }
    contentItem: Item {
        clip: true
        Column {
            id: column
            width: parent.width
            topPadding: 1
            bottomPadding: 1
            Repeater {
                model: root.categories
                Tactile {
                    id: item
                    required property var modelData
                    readonly property bool selected: modelData.index === root.current
                    objectName: "searchCategory_" + modelData.value
                    width: column.width
                    height: 40
                    pressedScale: 1
                    focusRing: false
                    Accessible.name: modelData.label
                    onTap: {
                        root.chosen = modelData.index
                        root.close()
                    }
                    // The first and last rows' fill follows the box's rounded corners.
                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 1
                        anchors.rightMargin: 1
                        radius: item.modelData.index === 0 || item.modelData.index === root.categories.length - 1 ? 15 : 0
                        color: item.selected ? AppColors.fg : "transparent"
                        Rectangle {
                            visible: parent.radius > 0
                            width: parent.width
                            height: parent.height / 2
                            y: item.modelData.index === 0 ? parent.height / 2 : 0
                            color: parent.color
                        }
                        Row {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: root.glyphs[item.modelData.index]
                                size: 16
                                strokeWidth: 1.6
                                color: item.selected ? AppColors.bg : AppColors.fg
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: item.modelData.label
                                color: item.selected ? AppColors.bg : AppColors.fg
                                font: AppTypography.body(14, { weight: 500, letterSpacing: -0.3 })
                            }
                        }
                    }
                }
            }
        }
    }
    onOpened: forceActiveFocus()
    onClosed: root.finished(root.chosen)
}
