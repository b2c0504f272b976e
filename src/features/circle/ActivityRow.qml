import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One line of the feed: a day's heading (small and muted, as given; the list's first sits closer
// to the top), or a group: the face, the sentence (at most two lines), the trailing control and
// the age; expanded, one line per item under it; then a divider when the day goes on. Its parts
// are held to at most 814 pixels, centred. Everything it does goes out through its signals.
// A feed makes rows by the dozen as it scrolls while the pointer and the keyboard are on one at a
// time: the face, the sentence and the posters are drawn, and their press targets (press look,
// focus ring, keys, names for accessibility tools) are made only while the pointer is over the
// row or the keyboard is on it.
Item {
    id: root
    required property var line
    signal openProfile()
    signal open()
    signal followBack()
    signal toggle()
    signal openItem(int item)

    readonly property bool heading: line.kind === "heading"
    readonly property bool expandable: line.expandable === true
    readonly property bool expanded: expandable && line.expanded === true
    readonly property real inset: Math.max(0, (width - 814) / 2)
    readonly property real lineHeight: Math.max(72, sentence.implicitHeight + 24)
    // The press targets are made.
    readonly property bool live: !heading && (hover.hovered || keyEntry || targetsKeyed)
    property bool keyEntry: false
    // Kept by the targets while one of them holds the focus. Not bound to the loader's item: its
    // coming and going as `live` changes would call that binding again while it notifies.
    property bool targetsKeyed: false

    objectName: heading ? "activityDay" : "activityRow"
    width: parent ? parent.width : 0
    implicitHeight: heading ? dayHeading.y + dayHeading.implicitHeight + 6
                            : lineHeight + (lines.visible ? lines.height : 0) + (divider.visible ? 1 : 0)
    height: implicitHeight

    // Makes the targets and hands the focus on from a door to the next stop that way: the first
    // target or the last one, or past the row when it has none.
    function enter(door, back) {
        keyEntry = true
        const next = door.nextItemInFocusChain(!back)
        if (next)
            next.forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
        keyEntry = false
    }

    HoverHandler {
        id: hover
        enabled: !root.heading
    }
    // Where the keyboard reaches the targets while they are not made: a door before them for Tab
    // and one after them for Shift+Tab. They close while the targets stand, but never while one
    // holds the focus (that an item refuses).
    Item {
        id: frontDoor
        width: 1
        height: 1
        activeFocusOnTab: !root.heading && (!root.live || activeFocus)
        onActiveFocusChanged: if (activeFocus) root.enter(frontDoor, false)
    }

    // Under the drawn parts, which take no input: only the focus ring shows, round them.
    Loader {
        id: targets
        active: root.live
        sourceComponent: Item {
            readonly property bool keyed: faceHit.activeFocus || sentenceHit.activeFocus || trailingHit.activeFocus
            onKeyedChanged: root.targetsKeyed = keyed
            readonly property real faceScale: faceHit.scale
            readonly property real sentenceScale: sentenceHit.scale
            readonly property real trailingScale: trailingHit.scale
            readonly property bool hasProfile: root.line.canOpenProfile === true

            Tactile {
                id: faceHit
                objectName: "activityFaceTarget"
                x: face.x
                y: face.y
                width: face.width
                height: face.height
                focusRadius: 22
                enabled: parent.hasProfile
                focusPolicy: parent.hasProfile ? Qt.TabFocus : Qt.NoFocus
                Accessible.role: parent.hasProfile ? Accessible.Button : Accessible.Graphic
                Accessible.name: root.line.hasActor ? "Open " + root.line.actorLabel : ""
                onTap: root.openProfile()
            }
            Tactile {
                id: sentenceHit
                objectName: "activitySentenceTarget"
                x: sentence.x
                y: sentence.y
                width: sentence.width
                height: sentence.height
                pressedScale: 0.99
                enabled: root.expandable || root.line.canOpen === true
                Accessible.name: (root.line.leadName ?? "") + " " + (root.line.phrase ?? "")
                onTap: root.expandable ? root.toggle() : root.open()
            }
            // The one poster opens the group's item; the stack flips the expansion.
            Tactile {
                id: trailingHit
                objectName: "activityPostersTarget"
                readonly property bool hasAction: trailing.single ? root.line.canOpen === true : true
                visible: trailing.pictured
                x: trailing.x
                y: trailing.y
                width: trailing.width
                height: trailing.height
                focusRadius: trailing.single ? 5 : 6
                pressedScale: trailing.single ? 0.96 : 0.97
                enabled: hasAction
                focusPolicy: hasAction ? Qt.TabFocus : Qt.NoFocus
                Accessible.role: hasAction ? Accessible.Button : Accessible.Graphic
                Accessible.name: trailing.accessibleName
                Accessible.checkable: !trailing.single
                Accessible.checked: !trailing.single && root.expanded
                onTap: trailing.single ? root.open() : root.toggle()
            }
        }
    }

    AppText {
        id: dayHeading
        objectName: "activityDayHeading"
        visible: root.heading
        x: root.inset + 16
        y: root.line.first === true ? 8 : 22
        text: root.heading ? root.line.label ?? "" : ""
        color: AppColors.muted
        font: AppTypography.body(12, { weight: 600 })
    }

    ActivityFace {
        id: face
        visible: !root.heading
        x: root.inset + 16
        // As a centring anchor places it: an odd height sits a half pixel higher.
        y: Math.floor((root.lineHeight - height) / 2)
        line: root.line
        scale: targets.item ? targets.item.faceScale : 1
    }
    AppText {
        id: sentence
        objectName: "activitySentence"
        visible: !root.heading
        x: face.x + face.width + 12
        // As a centring anchor places it: an odd height sits a half pixel higher.
        y: Math.floor((root.lineHeight - height) / 2)
        width: trailing.x - x - 12
        scale: targets.item ? targets.item.sentenceScale : 1
        // Styled by the feed, its outside text escaped there.
        textFormat: Text.StyledText
        text: root.heading ? "" : root.line.sentence ?? ""
        font: AppTypography.body(14, { weight: 500 })
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    ActivityTrailing {
        id: trailing
        visible: !root.heading
        x: age.x - width - (width > 0 ? 12 : 0)
        // As a centring anchor places it: an odd height sits a half pixel higher.
        y: Math.floor((root.lineHeight - height) / 2)
        line: root.heading ? ({}) : root.line
        scale: targets.item ? targets.item.trailingScale : 1
        onFollowBack: root.followBack()
        onOpen: root.open()
    }
    AppText {
        id: age
        objectName: "activityAge"
        visible: !root.heading
        x: root.width - root.inset - 16 - width
        // As a centring anchor places it: an odd height sits a half pixel higher.
        y: Math.floor((root.lineHeight - height) / 2)
        width: Math.max(implicitWidth, 24)
        horizontalAlignment: Text.AlignRight
        text: root.line.ago ?? ""
        color: AppColors.muted
        font: AppTypography.body(12)
    }

    Item {
        id: backDoor
        width: 1
        height: 1
        activeFocusOnTab: !root.heading && (!root.live || activeFocus)
        onActiveFocusChanged: if (activeFocus) root.enter(backDoor, true)
    }

    // Made only while expanded: most rows never are, and a feed makes rows as it scrolls.
    Loader {
        id: lines
        active: root.expanded
        visible: active
        y: root.lineHeight
        x: face.x + face.width + 4
        width: root.width - root.inset - x - 12
        // No height of its own: the loader takes the column's, and one set here would squash it.
        sourceComponent: Column {
            objectName: "activityLines"
            width: lines.width
            bottomPadding: 8
            Repeater {
                model: root.line.items ?? []
                ActivityExpandedLine {
                    required property var modelData
                    required property int index
                    width: lines.width
                    item: modelData
                    verb: root.line.verb ?? ""
                    onActivated: root.openItem(index)
                }
            }
        }
    }

    AppDivider {
        id: divider
        visible: !root.heading && root.line.divider === true
        y: root.height - height
        x: face.x + face.width + 12
        width: root.width - root.inset - x
    }
}
