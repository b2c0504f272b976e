import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The control at the right of a feed row: "Follow back" or "Friends", "Open circle", one poster
// or the poster stack, as the row's line says.
Item {
    id: root
    property var line: ({})
    signal followBack()
    signal open()
    signal toggle()

    readonly property string kind: line.trailing ?? ""
    implicitWidth: loader.item ? loader.item.width : 0
    implicitHeight: loader.item ? loader.item.height : 0

    Loader {
        id: loader
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.kind === "follow" ? pill
                         : root.kind === "openCircle" ? circlePill
                         : root.kind === "poster" ? poster
                         : root.kind === "stack" ? stack : null
    }
    Component {
        id: pill
        ActivityPill {
            objectName: "activityFollowPill"
            label: root.line.followed ? "Friends" : "Follow back"
            glyph: root.line.followed ? InboxIcons.check : InboxIcons.personPlus
            primary: !root.line.followed
            busy: root.line.busy === true
            hasAction: !root.line.followed && root.line.canFollowBack === true
            onActivated: root.followBack()
        }
    }
    Component {
        id: circlePill
        ActivityPill {
            objectName: "activityOpenCircle"
            label: "Open circle"
            hasAction: root.line.canOpen === true
            onActivated: root.open()
        }
    }
    Component {
        id: poster
        ActivityPoster {
            objectName: "activityPoster"
            url: (root.line.posters ?? [])[0] ?? ""
            hasAction: root.line.canOpen === true
            onActivated: root.open()
        }
    }
    Component {
        id: stack
        ActivityPosterStack {
            posters: root.line.posters ?? []
            expanded: root.line.expanded === true
            onActivated: root.toggle()
        }
    }
}
