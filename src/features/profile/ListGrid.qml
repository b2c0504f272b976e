import QtQuick
import Quintaro.Collection
import Quintaro.Profile
import Quintaro.Theme

// Lists in max(1, floor((W + 20) / 340)) columns 20 px apart, each cell w / 2 + 182 high with its
// card at the top centre. It does not scroll by itself.
Item {
    id: root
    objectName: "listGrid"
    property var lists: []
    signal opened(var list)

    readonly property int columns: ProfileSections.columns(width)
    readonly property real cellWidth: ProfileSections.cellWidth(width)
    readonly property real cellHeight: ProfileSections.cellHeight(cellWidth)
    readonly property int rows: Math.ceil(lists.length / columns)
    implicitHeight: rows > 0 ? rows * cellHeight + (rows - 1) * 20 : 0
    height: implicitHeight

    Repeater {
        model: root.lists
        Item {
            required property var modelData
            required property int index
            objectName: "listCell"
            x: (index % root.columns) * (root.cellWidth + 20)
            y: Math.floor(index / root.columns) * (root.cellHeight + 20)
            width: root.cellWidth
            height: root.cellHeight
            ListCard {
                objectName: "listCard_" + modelData.id
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                item: modelData
                onTap: root.opened(modelData)
            }
        }
    }
}
