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

    // The poster, or the stack's first four, each over the placeholder colour (while it loads
    // and when it fails), the stack's edges bright where they overlap.
    ActivityPictures {
        objectName: root.single ? "activityPosterPicture" : "activityStackPictures"
        visible: root.shown > 0
        width: root.shown > 0 ? 38 + (root.shown - 1) * root.step : 0
        height: 56
        cellWidth: 38
        cellHeight: 56
        step: root.step
        radius: 5
        pictureRadius: 4
        edge: root.single ? 1 : 1.5
        edgeColor: root.single ? AppColors.border : AppColors.bg
        fill: AppColors.placeholder
        bucketWidth: 320
        urls: root.posters.slice(0, root.single ? 1 : 4)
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
