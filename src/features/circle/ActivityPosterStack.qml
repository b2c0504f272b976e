import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// Up to four overlapping posters, later ones over earlier ones, then a chevron that points up
// while the group is expanded. One tap target, named for accessibility tools by how many titles
// the group holds.
Tactile {
    id: root
    property var posters: []
    property bool expanded: false
    property bool hasAction: true
    readonly property int shown: Math.min(4, posters.length)
    readonly property real step: 16
    signal activated()

    objectName: "activityPosterStack"
    width: (shown > 0 ? 38 + (shown - 1) * step : 0) + 4 + 18
    height: 56
    focusRadius: 6
    pressedScale: 0.97
    enabled: hasAction
    readonly property string accessibleName: posters.length + " titles"
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: expanded
    onTap: root.activated()

    Repeater {
        model: root.shown
        ActivityPoster {
            required property int index
            objectName: "activityStackPoster"
            x: index * root.step
            z: index
            url: root.posters[index]
            brightEdge: true
            hasAction: false
        }
    }
    AppIcon {
        objectName: "activityStackChevron"
        property bool up: root.expanded
        x: root.width - 18
        anchors.verticalCenter: parent.verticalCenter
        icon: root.expanded ? InboxIcons.chevronUp : InboxIcons.chevronDown
        size: 16
        color: AppColors.muted
    }
}
