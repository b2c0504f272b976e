import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Header

// Six counts in two rows of three; a placeholder block stands in for each value while the
// statistics load.
Rectangle {
    id: root
    objectName: "meStatStrip"
    property var stats
    property var deltas: ({})
    property int localWatched: 0
    readonly property var cells: MeHeader.cells(stats, deltas, localWatched)

    implicitHeight: grid.implicitHeight
    radius: 22
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    Grid {
        id: grid
        width: parent.width
        columns: 3
        Repeater {
            model: root.cells
            Item {
                id: cell
                required property var modelData
                required property int index
                objectName: "meStat_" + index
                width: grid.width / 3
                height: column.implicitHeight + 32
                Rectangle {
                    visible: cell.index % 3 < 2
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: AppColors.alpha(AppColors.border, 0.8)
                }
                Rectangle {
                    visible: cell.index >= 3
                    width: parent.width
                    height: 1
                    color: AppColors.alpha(AppColors.border, 0.8)
                }
                Column {
                    id: column
                    x: 6
                    y: 16
                    width: parent.width - 12
                    spacing: 4
                    Item {
                        width: parent.width
                        height: 20
                        AppText {
                            objectName: "meStatValue"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: cell.modelData.value.length > 0
                            text: cell.modelData.value
                            font.family: "Lufga"
                            font.pixelSize: 20
                            font.weight: 500
                            font.letterSpacing: -0.2
                            lineHeight: 1.0
                            color: AppColors.fg
                        }
                        Skeleton {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: cell.modelData.value.length === 0
                            width: 28
                            height: 20
                            radius: 6
                        }
                    }
                    AppText {
                        objectName: "meStatLabel"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.modelData.label.toUpperCase()
                        font.family: "GeistMono"
                        font.pixelSize: 9
                        font.weight: 600
                        font.letterSpacing: 1.26
                        color: AppColors.muted
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
