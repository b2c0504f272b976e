import QtQuick
import Quintaro.Theme

// A source's steps, numbered. A step's links open in the browser; its markup is turned into rich
// text from escaped pieces only (the one text of the card that is not plain).
Column {
    id: root
    objectName: "importSteps"
    property var steps: []
    property color brand: "#00E054"
    property var controller
    spacing: 12

    Repeater {
        model: root.steps
        Row {
            id: step
            required property string modelData
            required property int index
            width: root.width
            spacing: 12
            Rectangle {
                width: 20
                height: 20
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: AppColors.alpha(root.brand, 0.6)
                AppText {
                    anchors.centerIn: parent
                    text: step.index + 1
                    font: AppTypography.body(10.5, { weight: 600 })
                    lineHeightFactor: 1.0
                    color: root.brand
                }
            }
            Text {
                id: stepText
                objectName: "importStep_" + step.index
                width: step.width - 32
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                text: root.controller ? root.controller.stepRichText(step.modelData, AppColors.fg) : ""
                font: AppTypography.body(13)
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.45
                color: AppColors.muted
                linkColor: root.brand
                onLinkActivated: (link) => root.controller.openLink(link)

                HoverHandler {
                    cursorShape: stepText.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }
    }
}
