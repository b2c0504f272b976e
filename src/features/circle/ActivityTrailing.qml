import QtQuick
import Quintaro.Theme
import Quintaro.Circle

// The control at the right of a feed row, as its line says: "Follow back" or "Friends" and
// "Open circle" are pills (buttons of their own: few rows have one); one poster, or up to four
// overlapping posters of the group with a chevron that points up while the group is expanded,
// are drawn, and the row lays their press target over them while the pointer or the keyboard is
// on it. The four places are fixed: a feed makes one per row as it scrolls.
Item {
    id: root
    property var line: ({})
    signal followBack()
    signal open()

    readonly property string kind: line.trailing ?? ""
    readonly property bool single: kind === "poster"
    readonly property bool pictured: single || kind === "stack"
    readonly property var posters: pictured ? line.posters ?? [] : []
    readonly property int shown: Math.min(4, posters.length)
    readonly property real step: 16
    readonly property string accessibleName: single ? "" : (line.posters ?? []).length + " titles"

    objectName: single ? "activityPoster" : kind === "stack" ? "activityPosterStack" : "activityTrailing"
    width: pictured ? (single ? 38 : (shown > 0 ? 38 + (shown - 1) * step : 0) + 4 + 18) : pill.item ? pill.item.width : 0
    height: pictured ? 56 : pill.item ? pill.item.height : 0

    ActivityPosterPicture {
        objectName: root.single ? "activityPosterPicture" : "activityStackPoster"
        visible: root.shown > 0
        url: visible ? root.posters[0] : ""
        brightEdge: !root.single
    }
    ActivityPosterPicture {
        objectName: "activityStackPoster"
        visible: root.shown > 1 && !root.single
        x: root.step
        url: visible ? root.posters[1] : ""
        brightEdge: true
    }
    ActivityPosterPicture {
        objectName: "activityStackPoster"
        visible: root.shown > 2 && !root.single
        x: 2 * root.step
        url: visible ? root.posters[2] : ""
        brightEdge: true
    }
    ActivityPosterPicture {
        objectName: "activityStackPoster"
        visible: root.shown > 3 && !root.single
        x: 3 * root.step
        url: visible ? root.posters[3] : ""
        brightEdge: true
    }
    AppIcon {
        objectName: "activityStackChevron"
        readonly property bool up: root.line.expanded === true
        visible: root.kind === "stack"
        x: root.width - 18
        y: (root.height - height) / 2
        icon: up ? InboxIcons.chevronUp : InboxIcons.chevronDown
        size: 16
        color: AppColors.muted
    }

    // Made only for the rows with a pill.
    Loader {
        id: pill
        readonly property bool follow: root.kind === "follow"
        active: follow || root.kind === "openCircle"
        sourceComponent: ActivityPill {
            readonly property bool followed: root.line.followed === true
            objectName: pill.follow ? "activityFollowPill" : "activityOpenCircle"
            label: !pill.follow ? "Open circle" : followed ? "Friends" : "Follow back"
            glyph: !pill.follow ? null : followed ? InboxIcons.check : InboxIcons.personPlus
            primary: pill.follow && !followed
            busy: pill.follow && root.line.busy === true
            hasAction: pill.follow ? !followed && root.line.canFollowBack === true : root.line.canOpen === true
            onActivated: pill.follow ? root.followBack() : root.open()
        }
    }
}
