import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One group of the feed: the face, the sentence (at most two lines), the trailing control and
// the age; expanded, one line per item under it; then a divider when the day goes on. Everything
// it does goes out through its signals.
Item {
    id: root
    property var line: ({})
    signal openProfile()
    signal open()
    signal followBack()
    signal toggle()
    signal openItem(int item)

    readonly property bool expandable: line.expandable === true
    readonly property bool expanded: expandable && line.expanded === true

    objectName: "activityRow"
    width: parent ? parent.width : 0
    implicitHeight: main.height + (lines.visible ? lines.height : 0) + (divider.visible ? 1 : 0)
    height: implicitHeight

    Item {
        id: main
        width: parent.width
        height: Math.max(72, sentence.implicitHeight + 24, trailing.implicitHeight + 16)

        ActivityFace {
            id: face
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            line: root.line
            hasAction: root.line.canOpenProfile === true
            onActivated: root.openProfile()
        }
        Tactile {
            id: sentenceButton
            objectName: "activitySentence"
            x: face.x + face.width + 12
            width: trailing.x - x - 12
            height: sentence.implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            pressedScale: 0.99
            enabled: root.expandable || root.line.canOpen === true
            Accessible.name: sentence.text
            onTap: root.expandable ? root.toggle() : root.open()
            AppText {
                id: sentence
                objectName: "activitySentenceText"
                width: parent.width
                textFormat: Text.StyledText
                text: root.plain(root.line.leadName ?? "") + " <font color=\"" + AppColors.muted + "\">"
                      + root.plain(root.line.phrase ?? "") + "</font>"
                font: AppTypography.body(14, { weight: 500 })
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        ActivityTrailing {
            id: trailing
            x: age.x - width - (width > 0 ? 12 : 0)
            width: implicitWidth
            height: implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            line: root.line
            onFollowBack: root.followBack()
            onOpen: root.open()
            onToggle: root.toggle()
        }
        AppText {
            id: age
            objectName: "activityAge"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(implicitWidth, 24)
            horizontalAlignment: Text.AlignRight
            text: root.line.ago ?? ""
            color: AppColors.muted
            font: AppTypography.body(12)
        }
    }

    // Made only while expanded: most rows never are, and a feed makes rows as it scrolls.
    Loader {
        id: lines
        active: root.expanded
        visible: active
        anchors.top: main.bottom
        x: face.x + face.width + 4
        width: parent.width - x - 12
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
        visible: root.line.divider === true
        anchors.bottom: parent.bottom
        x: face.x + face.width + 12
        width: parent.width - x
    }

    // Outside text goes into the styled sentence as text only.
    function plain(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
}
