import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The card of one download: picture or episode mark, title and file name, the actions, and while
// it is not finished its bar, status, size, speed and time left.
// The list makes rows by the dozen as it scrolls while the pointer and the keyboard are on one at
// a time: the buttons inside the card are drawn, and their press targets are made only while the
// pointer is over the card or the keyboard is on one of them (see DownloadPressTarget).
Tactile {
    id: root
    // A card waiting in the list's pool may hold a row that has gone (its values undefined): the
    // flags below read it as false.
    required property var row
    required property bool selecting
    // The list is binding the card to another download (see DownloadThumbnail).
    property bool recycling: false
    readonly property bool inGroup: row.kind === "child"
    // The press targets of the buttons inside the card are made.
    readonly property bool live: hover.hovered || keyEntry || keyed
    property bool keyEntry: false
    // The keyboard is on something inside the card (one of its targets).
    readonly property bool keyed: {
        const focused = Window.activeFocusItem
        if (!focused || focused === root)
            return false
        for (let item = focused.parent; item; item = item.parent) {
            if (item === root)
                return true
        }
        return false
    }
    signal toggle()
    signal play()
    signal pauseResume()
    signal remove()
    signal reveal()

    objectName: "taskRow:" + row.taskId
    implicitHeight: card.height
    height: card.height
    pressedScale: 0.98
    focusRadius: 16
    Accessible.name: row.title
    onTap: selecting ? toggle() : (row.done ? play() : undefined)
    onLongPress: toggle()

    // Makes the targets and hands the focus on from a door to the next stop that way: the first
    // target or the last one, or past the card when it has none.
    function enter(door, back) {
        keyEntry = true
        const next = door.nextItemInFocusChain(!back)
        if (next)
            next.forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
        keyEntry = false
    }

    HoverHandler {
        id: hover
    }
    // Where the keyboard reaches the buttons while their targets are not made: a door before them
    // for Tab and one after them for Shift+Tab. They close while the targets stand, but never
    // while one holds the focus (that an item refuses).
    Item {
        id: frontDoor
        width: 1
        height: 1
        activeFocusOnTab: !root.live || activeFocus
        onActiveFocusChanged: if (activeFocus) root.enter(frontDoor, false)
    }

    Rectangle {
        id: card
        width: parent.width
        height: body.height + 24
        radius: 16
        color: root.row.selected ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
             : root.inGroup ? Qt.lighter(AppColors.card, 1.25) : AppColors.card
        border.width: root.row.selected ? 1 : 0
        border.color: AppColors.accent

        Column {
            id: body
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10

            Item {
                id: firstLine
                width: parent.width
                height: Math.max(leading.height, texts.height, trailing.height)

                Item {
                    id: leading
                    width: root.inGroup ? 40 : 98
                    height: root.inGroup ? 40 : 55
                    anchors.verticalCenter: parent.verticalCenter
                    // A row makes only what it shows: rows come and go by the dozen while the
                    // list scrolls.
                    Loader {
                        anchors.fill: parent
                        sourceComponent: root.inGroup ? episodeMark : thumbnail
                    }
                    Component {
                        id: thumbnail
                        Item {
                            DownloadThumbnail {
                                poster: root.row.poster
                                recycling: root.recycling
                                playable: playHit.visible
                                scale: playHit.pressScale
                            }
                            DownloadPressTarget {
                                id: playHit
                                anchors.fill: parent
                                visible: root.row.done === true && !root.selecting
                                live: root.live && visible
                                label: "Play"
                                pressedScale: 0.955
                                focusRadius: 8
                                onTap: root.play()
                            }
                        }
                    }
                    Component {
                        id: episodeMark
                        Rectangle {
                            radius: 10
                            color: AppColors.control
                            AppText {
                                objectName: "episodeMark"
                                anchors.centerIn: parent
                                visible: root.row.episodeMark.length > 0
                                text: root.row.episodeMark
                                font: AppTypography.head(13, { weight: 700, letterSpacing: 0 })
                                color: AppColors.fg
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                visible: root.row.episodeMark.length === 0
                                size: 18
                                icon: DownloadIcons.document
                                color: AppColors.muted
                            }
                        }
                    }
                }
                Column {
                    id: texts
                    anchors.left: leading.right
                    anchors.leftMargin: 12
                    anchors.right: trailing.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    AppText {
                        objectName: "rowTitle"
                        width: parent.width
                        text: root.row.title
                        font: root.inGroup ? AppTypography.body(13.5, { weight: 500 }) : AppTypography.head(15)
                        color: AppColors.fg
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: root.row.subtitle.length ? 1 : 2
                    }
                    AppText {
                        objectName: "rowSubtitle"
                        width: parent.width
                        visible: text.length > 0
                        text: root.row.subtitle
                        font: AppTypography.body(12)
                        color: AppColors.muted
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    AppText {
                        objectName: "doneSize"
                        visible: root.row.done === true && text.length > 0
                        text: root.row.sizeText
                        font: AppTypography.body(12.5, { weight: 600 })
                        color: AppColors.accent
                    }
                }
                // Selection mark, or the finished row's actions, or the running row's.
                Loader {
                    id: trailing
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: root.selecting ? tick : root.row.done ? doneActions : liveActions
                }
                Component {
                    id: tick
                    DownloadTick {
                        checked: root.row.selected === true
                    }
                }
                Component {
                    id: doneActions
                    Row {
                        spacing: 8
                        DownloadRowAction {
                            visible: root.row.canReveal === true
                            live: root.live && visible
                            glyph: DownloadIcons.folderArrow
                            label: "Show in Explorer"
                            onTap: root.reveal()
                        }
                        DownloadRowAction {
                            live: root.live
                            glyph: DownloadIcons.play
                            label: "Play"
                            primary: true
                            onTap: root.play()
                        }
                    }
                }
                Component {
                    id: liveActions
                    Row {
                        spacing: 8
                        DownloadRowAction {
                            live: root.live
                            glyph: root.row.running ? DownloadIcons.pause : DownloadIcons.play
                            label: root.row.running ? "Pause download" : "Resume download"
                            onTap: root.pauseResume()
                        }
                        DownloadRowAction {
                            live: root.live
                            glyph: DownloadIcons.cross
                            label: "Cancel download"
                            danger: true
                            onTap: root.remove()
                        }
                    }
                }
            }

            // The bar and the status lines: only a download that is not finished has them.
            Loader {
                width: parent.width
                visible: active
                active: !root.row.done
                sourceComponent: Column {
                    spacing: 10
                    Rectangle {
                        id: track
                        width: parent.width
                        height: 4
                        radius: 2
                        clip: true
                        color: AppColors.control
                        readonly property color fill: root.row.troubled ? AppColors.danger : AppColors.accent
                        Rectangle {
                            visible: root.row.progress > 0
                            width: parent.width * root.row.progress / 100
                            height: parent.height
                            radius: 2
                            color: track.fill
                        }
                        Rectangle {
                            id: band
                            visible: root.row.progress <= 0
                            width: parent.width * 0.3
                            height: parent.height
                            radius: 2
                            color: track.fill
                            NumberAnimation on x {
                                running: band.visible && !Motion.animationsOff
                                from: -band.width
                                to: track.width
                                duration: 1200
                                loops: Animation.Infinite
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 6
                        AppText {
                            objectName: "statusText"
                            text: root.row.statusText
                            font: AppTypography.body(12.5, { weight: 500 })
                            color: root.row.troubled ? AppColors.danger : AppColors.muted
                        }
                        Rectangle {
                            visible: root.row.sizeText.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: 4
                            height: 4
                            radius: 2
                            color: Qt.rgba(AppColors.muted.r, AppColors.muted.g, AppColors.muted.b, 0.5)
                        }
                        AppText {
                            objectName: "sizeText"
                            visible: text.length > 0
                            text: root.row.sizeText
                            font: AppTypography.body(12.5)
                            color: AppColors.muted
                            elide: Text.ElideRight
                        }
                    }
                    Row {
                        visible: root.row.speedText.length > 0 || root.row.timeLeftText.length > 0
                        spacing: 6
                        AppText {
                            objectName: "speedText"
                            visible: text.length > 0
                            text: root.row.speedText
                            font: AppTypography.body(12.5)
                            color: AppColors.muted
                        }
                        Rectangle {
                            visible: root.row.speedText.length > 0 && root.row.timeLeftText.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: 4
                            height: 4
                            radius: 2
                            color: Qt.rgba(AppColors.muted.r, AppColors.muted.g, AppColors.muted.b, 0.5)
                        }
                        AppText {
                            objectName: "timeLeftText"
                            visible: text.length > 0
                            text: root.row.timeLeftText
                            font: AppTypography.body(12.5)
                            color: AppColors.muted
                        }
                    }
                }
            }
        }
    }
    Item {
        id: backDoor
        anchors.right: parent.right
        width: 1
        height: 1
        activeFocusOnTab: !root.live || activeFocus
        onActiveFocusChanged: if (activeFocus) root.enter(backDoor, true)
    }
}
