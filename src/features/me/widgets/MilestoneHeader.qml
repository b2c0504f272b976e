import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// The head of a milestone's page: its ring at 96 px (an empty title line under it), and beside
// it the milestone's title and subtitle.
Item {
    id: root
    property var milestone: ({})

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(ring.implicitHeight, texts.implicitHeight) + 16 + 8

    MilestoneRing {
        id: ring
        x: 16
        y: 16
        size: 96
        title: ""
        total: root.milestone.total || 0
        watched: root.milestone.watched || 0
        pct: root.milestone.pct || 0
    }
    Column {
        id: texts
        anchors.left: ring.right
        anchors.leftMargin: 18
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16
        spacing: 6
        AppText {
            objectName: "milestoneTitle"
            width: parent.width
            text: root.milestone.title || ""
            wrapMode: Text.Wrap
            font: AppTypography.head(24, { weight: 600, letterSpacing: -0.5 })
            lineHeightFactor: 1.2
        }
        AppText {
            objectName: "milestoneSubtitle"
            visible: root.milestone.subtitle !== undefined && root.milestone.subtitle !== null
            width: parent.width
            text: visible ? root.milestone.subtitle : ""
            wrapMode: Text.Wrap
            font: AppTypography.body(13)
            color: AppColors.muted
            lineHeightFactor: 1.4
        }
    }
}
