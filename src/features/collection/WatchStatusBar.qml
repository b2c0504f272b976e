import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// How much of a collection is watched: the All / Watched / To watch switch with their counts,
// the switch that dims watched titles, and a thin bar of the watched share. It keeps nothing:
// taps go to the owner, which shows the bar again with its new choice. Nothing while there is
// nothing to count.
Item {
    id: root
    objectName: "watchStatusBar"
    property int total: 0
    property int watched: 0
    // "all", "watched" or "toWatch".
    property string status: "all"
    property bool dimWatched: false
    signal statusPicked(string status)
    signal dimPicked(bool dim)

    readonly property real share: split.fill
    readonly property color teal: "#2DD4BF"

    WatchSplit {
        id: split
        total: root.total
        watched: root.watched
    }

    visible: total >= 1
    implicitHeight: visible ? frame.height : 0
    width: parent ? parent.width : implicitWidth

    Rectangle {
        id: frame
        width: root.width
        height: column.implicitHeight + 24
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border

        Column {
            id: column
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12

            Flow {
                width: parent.width
                spacing: 10
                Rectangle {
                    height: 34
                    width: segmentRow.implicitWidth + 4
                    radius: 17
                    color: AppColors.control
                    Row {
                        id: segmentRow
                        x: 2
                        y: 2
                        Repeater {
                            model: [{ key: "all", label: "All", count: split.totalText },
                                    { key: "watched", label: "Watched", count: split.watchedText },
                                    { key: "toWatch", label: "To watch", count: split.toWatchText }]
                            Tactile {
                                id: segment
                                required property var modelData
                                readonly property bool current: root.status === modelData.key
                                objectName: "watchStatus_" + modelData.key
                                width: segmentLabel.implicitWidth + 24
                                height: 30
                                focusRadius: 15
                                Accessible.name: modelData.label + " " + modelData.count
                                Accessible.checkable: true
                                Accessible.checked: current
                                onTap: root.statusPicked(modelData.key)
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 15
                                    color: segment.current ? AppColors.fg : "transparent"
                                    Behavior on color { ColorAnimation { duration: 160 } }
                                }
                                Row {
                                    id: segmentLabel
                                    anchors.centerIn: parent
                                    spacing: 6
                                    AppText {
                                        text: segment.modelData.label
                                        font: AppTypography.body(12.5, { weight: 500 })
                                        color: segment.current ? AppColors.bg : AppColors.muted
                                    }
                                    AppText {
                                        objectName: "watchCount_" + segment.modelData.key
                                        text: segment.modelData.count
                                        font: AppTypography.body(12.5, { weight: 700 })
                                        color: segment.current ? AppColors.bg : AppColors.fg
                                    }
                                }
                            }
                        }
                    }
                }
                Tactile {
                    objectName: "dimWatchedToggle"
                    width: dimRow.implicitWidth + 20
                    height: 34
                    focusRadius: 17
                    Accessible.name: dimLabel.text
                    Accessible.checkable: true
                    Accessible.checked: root.dimWatched
                    onTap: root.dimPicked(!root.dimWatched)
                    Row {
                        id: dimRow
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: root.dimWatched ? CollectionIcons.eyeClosed : CollectionIcons.eyeOpen
                            size: 16
                            color: root.dimWatched ? root.teal : AppColors.muted
                        }
                        AppText {
                            id: dimLabel
                            objectName: "dimWatchedLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.dimWatched ? "Watched dimmed" : "Dim watched"
                            font: AppTypography.body(12.5, { weight: 500 })
                            color: root.dimWatched ? root.teal : AppColors.muted
                        }
                    }
                }
            }
            Rectangle {
                objectName: "watchedShareTrack"
                width: parent.width
                height: 4
                radius: 2
                color: AppColors.placeholder
                Rectangle {
                    objectName: "watchedShareFill"
                    height: parent.height
                    radius: parent.radius
                    width: parent.width * split.fill
                    color: root.teal
                    Behavior on width { NumberAnimation { duration: Motion.animationsOff ? 0 : 300 } }
                }
            }
        }
    }
}
