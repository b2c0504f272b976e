import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// Up to four overlapping posters, later ones over earlier ones, then a chevron that points up
// while the group is expanded. One tap target, named for accessibility tools by how many titles
// the group holds. The four places are fixed: a feed makes one stack per row as it scrolls, and
// plain pictures in place cost far less than a repeater of buttons.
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

    ActivityPosterPicture {
        objectName: "activityStackPoster"
        visible: root.shown > 0
        url: visible ? root.posters[0] : ""
        brightEdge: true
    }
    ActivityPosterPicture {
        objectName: "activityStackPoster"
        visible: root.shown > 1
        x: root.step
        url: visible ? root.posters[1] : ""
        brightEdge: true
    }
    ActivityPosterPicture {
        objectName: "activityStackPoster"
        visible: root.shown > 2
        x: 2 * root.step
        url: visible ? root.posters[2] : ""
        brightEdge: true
    }
    ActivityPosterPicture {
        objectName: "activityStackPoster"
        visible: root.shown > 3
        x: 3 * root.step
        url: visible ? root.posters[3] : ""
        brightEdge: true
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
