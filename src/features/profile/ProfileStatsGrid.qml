import QtQuick
import Quintaro.Profile
import Quintaro.Theme

// Seven counters in three columns, each cell 1.55 times as wide as high, divided by hairlines.
ProfileCard {
    id: root
    objectName: "profileStats"
    property var cells: []

    padding: 0
    clip: true

    Grid {
        id: grid
        columns: 3
        width: parent.width
        readonly property real cellWidth: width / 3
        Repeater {
            model: root.cells
            Item {
                required property var modelData
                required property int index
                objectName: "statCell"
                width: grid.cellWidth
                height: grid.cellWidth / 1.55
                Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppColors.border }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    AppText {
                        objectName: "statValue"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.value
                        font: AppTypography.head(26, { weight: 600 })
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        font: AppTypography.body(10, { weight: 600, letterSpacing: 1.3 })
                        color: AppColors.muted
                    }
                }
            }
        }
    }
}
