import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One item of an expanded feed group: its poster (or the verb's mark), its title and its age.
// The mouse tints it only when it opens something; without an action it is not a button.
Tactile {
    id: root
    property var item: ({})
    property string verb
    readonly property bool hasAction: item.hasAction === true
    readonly property bool tinted: hover.hovered && hasAction
    signal activated()

    objectName: "activityExpandedLine"
    height: 48
    pressedScale: 0.99
    enabled: hasAction
    focusPolicy: hasAction ? Qt.TabFocus : Qt.NoFocus
    Accessible.role: hasAction ? Accessible.Button : Accessible.StaticText
    Accessible.name: hasAction ? "Open " + (item.label ?? "") : (item.label ?? "")
    onTap: root.activated()

    HoverHandler { id: hover }
    Rectangle {
        objectName: "activityLineTint"
        anchors.fill: parent
        radius: 8
        color: AppColors.control
        visible: root.tinted
    }
    Item {
        id: lead
        x: 8
        width: 26
        height: 38
        anchors.verticalCenter: parent.verticalCenter
        ActivityPosterPicture {
            visible: (root.item.poster ?? "").length > 0
            width: 26
            height: 38
            url: root.item.poster ?? ""
        }
        ActivityLineMark {
            visible: (root.item.poster ?? "").length === 0
            verb: root.verb
        }
    }
    AppText {
        objectName: "activityLineLabel"
        x: lead.x + lead.width + 10
        width: age.x - x - 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.item.label ?? ""
        font: AppTypography.body(13)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    AppText {
        id: age
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.item.ago ?? ""
        color: AppColors.muted
        font: AppTypography.body(12)
    }
}
