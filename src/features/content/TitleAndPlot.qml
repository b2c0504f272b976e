import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content
import Quintaro.Content.Sections

// The title, then the plot: three lines with an ellipsis until expanded; a long plot flips by a
// tap on it or on "Read More".
Column {
    id: root
    property string title
    property string plot
    property real titleSize: 32
    property real plotWidth: width
    property bool expanded: false

    readonly property font plotFont: AppTypography.prose(15)
    readonly property bool overflows: ProseLines.overflows(3, plotFont, plot, 1.0, plotWidth)

    spacing: 10

    AppText {
        objectName: "detailTitle"
        width: root.width
        text: root.title
        font: AppTypography.head(root.titleSize, { weight: 700 })
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
    Item {
        id: plotBox
        width: root.plotWidth
        height: plotText.height
        clip: true
        Behavior on height {
            enabled: !Motion.animationsOff
            NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
        }
        AppText {
            id: plotText
            objectName: "detailPlot"
            width: parent.width
            text: root.plot
            font: root.plotFont
            color: AppColors.alpha(AppColors.fg, 0.86)
            lineHeight: AppTypography.proseHeight
            wrapMode: Text.Wrap
            maximumLineCount: root.expanded ? 100000 : 3
            elide: root.expanded ? Text.ElideNone : Text.ElideRight
        }
        TapHandler {
            enabled: root.overflows
            onTapped: root.expanded = !root.expanded
        }
    }
    PressSurface {
        id: readMore
        objectName: "readMore"
        visible: root.overflows
        width: moreRow.implicitWidth
        height: 28
        pressedScale: 0.96
        onTap: root.expanded = !root.expanded
        Accessible.role: Accessible.Button
        Accessible.name: moreText.text
        Accessible.checkable: true
        Accessible.checked: root.expanded
        Accessible.onPressAction: readMore.tap()
        Row {
            id: moreRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppText {
                id: moreText
                objectName: "readMoreText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.expanded ? "Show less" : "Read More"
                font: AppTypography.body(13.5, { weight: 600 })
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: SectionIcons.chevronDown
                size: 16
                rotation: root.expanded ? 180 : 0
                Behavior on rotation { enabled: !Motion.animationsOff; NumberAnimation { duration: 180 } }
            }
        }
    }
}
