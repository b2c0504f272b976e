import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The watch-status switch of a collection: All / Watched / To watch with their counts, the "Dim
// watched" toggle and a thin bar of the watched share. Nothing while there is nothing to count.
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

    readonly property int watchedClamped: Math.max(0, Math.min(watched, total))
    readonly property int share: total > 0 ? Math.round(watchedClamped / total * 100) : 0

    visible: total >= 1
    implicitHeight: visible ? column.implicitHeight : 0
    width: parent ? parent.width : implicitWidth

    Column {
        id: column
        width: root.width
        spacing: 10

        Row {
            width: parent.width
            spacing: 10
            Rectangle {
                id: segments
                height: 34
                width: segmentRow.implicitWidth + 4
                radius: 17
                color: AppColors.card
                border.width: 1
                border.color: AppColors.border
                Row {
                    id: segmentRow
                    x: 2
                    y: 2
                    Repeater {
                        model: [{ key: "all", label: "All", count: root.total },
                                { key: "watched", label: "Watched", count: root.watchedClamped },
                                { key: "toWatch", label: "To watch", count: root.total - root.watchedClamped }]
                        Tactile {
                            id: segment
                            required property var modelData
                            readonly property bool current: root.status === modelData.key
                            objectName: "watchStatus_" + modelData.key
                            width: segmentLabel.implicitWidth + 24
                            height: 30
                            focusRadius: 15
                            Accessible.name: modelData.label
                            Accessible.checked: current
                            onTap: root.statusPicked(modelData.key)
                            Rectangle {
                                anchors.fill: parent
                                radius: 15
                                color: segment.current ? AppColors.fg : "transparent"
                                Behavior on color { ColorAnimation { duration: 160 } }
                            }
                            AppText {
                                id: segmentLabel
                                anchors.centerIn: parent
                                text: segment.modelData.label + "  " + Number(segment.modelData.count).toLocaleString(Qt.locale("en_US"), "f", 0)
                                font: AppTypography.body(12.5, { weight: 500 })
                                color: segment.current ? AppColors.bg : AppColors.fg
                            }
                        }
                    }
                }
            }
            Tactile {
                objectName: "dimWatchedToggle"
                width: dimLabel.implicitWidth + 24
                height: 34
                focusRadius: 17
                Accessible.name: dimLabel.text
                Accessible.checked: root.dimWatched
                onTap: root.dimPicked(!root.dimWatched)
                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: root.dimWatched ? AppColors.control : "transparent"
                    border.width: 1
                    border.color: AppColors.border
                }
                AppText {
                    id: dimLabel
                    objectName: "dimWatchedLabel"
                    anchors.centerIn: parent
                    text: root.dimWatched ? "Watched dimmed" : "Dim watched"
                    font: AppTypography.body(12.5, { weight: 500 })
                    color: AppColors.fg
                }
            }
        }
        Rectangle {
            objectName: "watchedShareTrack"
            width: parent.width
            height: 3
            radius: 1.5
            color: AppColors.placeholder
            Rectangle {
                objectName: "watchedShareFill"
                height: parent.height
                radius: parent.radius
                width: parent.width * root.share / 100
                color: AppColors.fg
                Behavior on width { NumberAnimation { duration: 300 } }
            }
        }
    }
}
