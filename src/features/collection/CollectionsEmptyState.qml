import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The framed box in which the indexes show their failure and nothing-found messages.
Item {
    id: root
    objectName: "collectionsEmptyState"
    default property alias content: holder.data
    property real padding: 24

    implicitHeight: holder.childrenRect.height + 2 * padding

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: AppColors.alpha(AppColors.fg, 0.03)
    }
    DashedBorder {
        anchors.fill: parent
        radius: 18
        color: AppColors.border
    }
    Item {
        id: holder
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        height: childrenRect.height
    }
}
