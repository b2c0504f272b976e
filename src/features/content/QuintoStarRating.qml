import QtQuick
import Quintaro.Theme
import Quintaro.Content

// Five stars; with `editable` the viewer picks a rating in half stars: ten zones over the whole
// box stand for 1 to 10, hovering shows the zone's rating, a click picks it. Busy or read-only,
// no zones and no hover.
Item {
    id: root
    property real value: 0
    property real size: 14
    property bool editable: false
    property bool busy: false
    // The hovered rating, 1 to 10, or 0.
    property int hovered: 0

    signal picked(int rating)

    readonly property bool interactive: editable && !busy
    readonly property real shown: hovered > 0 ? hovered / 2 : value

    width: StarRatingMath.boxWidth(size)
    height: StarRatingMath.boxHeight(size)

    Row {
        anchors.centerIn: parent
        spacing: 8
        Repeater {
            model: 5
            delegate: Item {
                required property int index
                readonly property real fill: StarRatingMath.fill(root.shown, index)
                objectName: "starSlot" + index
                width: root.size
                height: root.size
                StarShape { size: root.size; colour: AppColors.alpha(AppColors.fg, 0.88) }
                Item {
                    objectName: "starFill"
                    width: parent.fill * root.size
                    height: root.size
                    clip: true
                    visible: parent.fill > 0
                    StarShape { size: root.size; colour: AppColors.accent }
                }
            }
        }
    }
    MouseArea {
        objectName: "starZones"
        anchors.fill: parent
        enabled: root.interactive
        visible: root.interactive
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onPositionChanged: (mouse) => root.hovered = StarRatingMath.ratingAt(mouse.x, width)
        onEntered: root.hovered = StarRatingMath.ratingAt(mouseX, width)
        onExited: root.hovered = 0
        onClicked: (mouse) => root.picked(StarRatingMath.ratingAt(mouse.x, width))
    }
}
