import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Player

// The seasons and episodes of the playing series over the picture, which shows faintly behind
// it. A card closes it with {index, seasonKey}; the back button and Esc close it with none.
FocusScope {
    id: root
    objectName: "episodeBrowser"
    anchors.fill: parent
    z: 1000000
    opacity: 0

    property EpisodeBrowserController controller
    signal closed(var value)

    readonly property bool wide: DesktopShell.wide
    readonly property bool showRail: wide && controller && controller.multiSeason
    property bool closing: false
    property Item restoreFocus: null

    function close(value) {
        if (closing)
            return
        closing = true
        if (restoreFocus)
            restoreFocus.forceActiveFocus()
        root.closed(value)
        if (Motion.animationsOff)
            root.destroy()
        else
            fadeOut.start()
    }
    function dismiss() { close(undefined) }
    function pick(index) { close(controller.pickOf(index)) }

    // The jump to the playing card, once the season's cards are laid out.
    function jumpToPlaying(key) {
        if (closing || !controller || controller.shownKey !== key)
            return
        if (root.wide) {
            grid.forceLayout()
            const max = Math.max(0, grid.contentHeight - grid.height)
            grid.contentY = Math.max(0, Math.min(max, controller.playingOffset(true)))
        } else {
            row.forceLayout()
            const max = Math.max(0, row.contentWidth - row.width)
            row.contentX = Math.max(0, Math.min(max, controller.playingOffset(false)))
        }
    }

    Component.onCompleted: {
        restoreFocus = Window.activeFocusItem
        forceActiveFocus()
        if (Motion.animationsOff)
            opacity = 1
        else
            fadeIn.start()
    }
    Keys.onEscapePressed: dismiss()
    // Esc closes this before any window-wide binding (the player's full screen) sees it.
    Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }

    NumberAnimation { id: fadeIn; target: root; property: "opacity"; to: 1; duration: 220; easing.type: Easing.OutCubic }
    SequentialAnimation {
        id: fadeOut
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 160; easing.type: Easing.InCubic }
        ScriptAction { script: root.destroy() }
    }

    Connections {
        target: root.controller
        function onScrollToPlaying(key) { Qt.callLater(root.jumpToPlaying, key) }
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.alpha(AppColors.bg, 0.94)
    }
    // Nothing under the browser takes a pointer.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 72

        Tactile {
            id: back
            objectName: "episodeBrowserBack"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            focusRadius: 20
            Accessible.name: "Back"
            onTap: root.dismiss()
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: AppColors.control
                AppIcon {
                    anchors.centerIn: parent
                    size: 20
                    icon: [["path", { d: "M19 12H5M11 6L5 12L11 18", strokeWidth: "1.7", strokeLinecap: "round",
                                      strokeLinejoin: "round" }]]
                }
            }
        }
        AppText {
            objectName: "episodeBrowserTitle"
            anchors.left: back.right
            anchors.leftMargin: 14
            anchors.right: chip.left
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller ? root.controller.title : ""
            maximumLineCount: 1
            elide: Text.ElideRight
            font: EpisodeBrowserLook.monoHead(20, 700)
        }
        Tactile {
            id: chip
            objectName: "episodeBrowserSeasonChip"
            readonly property bool tappable: !root.wide && root.controller && root.controller.multiSeason
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: chipRow.implicitWidth + 28
            height: 34
            focusRadius: 17
            enabled: tappable
            Accessible.name: chipText.text
            onTap: if (tappable) root.controller.pickSeason()
            Rectangle {
                anchors.fill: parent
                radius: 17
                color: AppColors.control
                border.color: AppColors.border
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppText {
                        id: chipText
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.controller ? root.controller.seasonChip : ""
                        font: EpisodeBrowserLook.monoHead(13, 600)
                    }
                    AppIcon {
                        objectName: "episodeBrowserChevron"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: chip.tappable
                        size: 16
                        icon: [["path", { d: "M6 9L12 15L18 9", strokeWidth: "1.7", strokeLinecap: "round",
                                          strokeLinejoin: "round" }]]
                    }
                }
            }
        }
    }

    Item {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom

        // The season rail of the wide layout.
        Item {
            id: rail
            objectName: "episodeBrowserRail"
            visible: root.showRail
            width: visible ? 180 : 0
            height: parent.height
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: AppColors.border
            }
            Flickable {
                anchors.fill: parent
                anchors.rightMargin: 1
                contentHeight: railColumn.implicitHeight + 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: railColumn
                    x: 12
                    width: parent.width - 24
                    spacing: 4
                    AppText {
                        leftPadding: 10
                        topPadding: 4
                        bottomPadding: 8
                        text: "Seasons"
                        font: EpisodeBrowserLook.monoHead(12, 600)
                        color: AppColors.muted
                    }
                    Repeater {
                        model: root.controller ? root.controller.seasons : []
                        Tactile {
                            id: seasonRow
                            required property var modelData
                            objectName: "seasonRow_" + modelData.key
                            width: railColumn.width
                            height: rowLabel.implicitHeight + 20
                            pressedScale: 0.98
                            Accessible.name: modelData.label
                            onTap: root.controller.showSeason(modelData.key)
                            HoverHandler {
                                id: rowHover
                                cursorShape: Qt.PointingHandCursor
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 10
                                color: seasonRow.modelData.selected ? AppColors.alpha(AppColors.fg, 0.14)
                                     : rowHover.hovered ? AppColors.alpha(AppColors.fg, 0.06) : "transparent"
                                Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 120 } }
                            }
                            AppText {
                                id: rowLabel
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: seasonRow.modelData.label
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: EpisodeBrowserLook.monoHead(14, seasonRow.modelData.selected ? 700 : 500)
                                color: seasonRow.modelData.selected ? "white" : AppColors.alpha(AppColors.fg, 0.6)
                            }
                        }
                    }
                }
            }
        }

        Item {
            id: pane
            anchors.left: rail.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            readonly property string paneState: root.controller ? root.controller.pane : "loading"

            Spinner {
                objectName: "episodeBrowserSpinner"
                anchors.centerIn: parent
                visible: pane.paneState === "loading"
                size: 22
                color: AppColors.accent
            }
            AppText {
                objectName: "episodeBrowserMessage"
                anchors.centerIn: parent
                visible: pane.paneState === "error" || pane.paneState === "empty"
                text: pane.paneState === "error" ? "Could not load this season."
                                             : "This season has no episodes to stream yet."
                font: EpisodeBrowserLook.monoBody(14)
                color: AppColors.muted
            }

            GridView {
                id: grid
                objectName: "episodeGrid"
                visible: root.wide && pane.paneState === "ready"
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 2
                topMargin: 8
                bottomMargin: 24
                clip: true
                // The columns follow the width the grid has (the rule counts each column's 22 px
                // gap with it); every card keeps its gap to the right, and the last column's gap
                // falls off the right edge.
                readonly property int columns: EpisodeBrowserLook.gridColumns(width)
                cellWidth: Math.floor(width / columns)
                cellHeight: 276
                boundsBehavior: Flickable.StopAtBounds
                onColumnsChanged: if (root.controller) root.controller.columns = columns
                Component.onCompleted: if (root.controller) root.controller.columns = columns
                // A count, so a rebuilt list (progress moves while the picture plays) keeps the
                // scroll position.
                model: visible ? root.controller.cards.length : 0
                delegate: Item {
                    required property int index
                    readonly property var modelData: root.controller ? root.controller.cards[index] : ({})
                    width: grid.cellWidth
                    height: grid.cellHeight
                    EpisodeBrowserCard {
                        width: parent.width - 22
                        height: 252
                        model: parent.modelData
                        controller: root.controller
                        framed: true
                        onPicked: (index) => root.pick(index)
                    }
                }
            }

            ListView {
                id: row
                objectName: "episodeRow"
                visible: !root.wide && pane.paneState === "ready"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                height: 252
                orientation: ListView.Horizontal
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: visible ? root.controller.cards.length : 0
                delegate: Item {
                    required property int index
                    readonly property var modelData: root.controller ? root.controller.cards[index] : ({})
                    width: 342
                    height: 252
                    EpisodeBrowserCard {
                        width: 320
                        height: 252
                        model: parent.modelData
                        controller: root.controller
                        framed: false
                        onPicked: (index) => root.pick(index)
                    }
                }
            }
        }
    }
}
