import QtQuick
import Quintaro.Profile
import Quintaro.Theme

// The frame of each block of a profile: the card colour, a hairline border, radius 18.
Rectangle {
    default property alias content: inner.data
    property real padding: 16
    width: parent ? parent.width : implicitWidth
    implicitHeight: inner.childrenRect.height + 2 * padding
    radius: 18
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    Item {
        id: inner
        x: parent.padding
        y: parent.padding
        width: parent.width - 2 * parent.padding
        height: childrenRect.height
    }
}
