import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets
import Quintaro.Widgets

// A milestone as a ring with its percentage and "watched of total", the title under it and the
// subtitle when there is one. A tap calls onTap when given.
Tactile {
    id: root
    property string title
    property var subtitle: null
    property real total: 0
    property real watched: 0
    property int pct: 0
    property var onTapAction: null
    property real size: 132

    pressedScale: 0.97
    focusRadius: 16
    width: size
    implicitHeight: column.implicitHeight
    Accessible.name: title
    onTap: if (root.onTapAction) root.onTapAction()

    Column {
        id: column
        width: root.size
        Item {
            width: root.size
            height: root.size
            RingPainter {
                objectName: "ringPainter"
                anchors.fill: parent
                pct: root.pct
                trackColour: AppColors.alpha(AppColors.fg, 0.10)
                arcColour: AppColors.accent
            }
            Column {
                anchors.centerIn: parent
                spacing: 4
                AppText {
                    objectName: "ringPercent"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.pct + "%"
                    font: AppTypography.head(0.2 * root.size, { weight: 600 })
                    lineHeightFactor: 1
                }
                AppText {
                    objectName: "ringCount"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.watched + " of " + root.total
                    font: AppTypography.prose(11, { weight: 500 })
                    color: AppColors.muted
                }
            }
        }
        Item { width: 1; height: 12 }
        AppText {
            objectName: "ringTitle"
            width: root.size
            // An empty title still takes its line.
            text: root.title.length > 0 ? root.title : " "
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: AppTypography.head(13.5, { weight: 600 })
        }
        Item { width: 1; height: subtitleText.visible ? 3 : 0 }
        AppText {
            id: subtitleText
            objectName: "ringSubtitle"
            visible: root.subtitle !== null && root.subtitle !== undefined
            width: root.size
            text: visible ? root.subtitle : ""
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            elide: Text.ElideRight
            font: AppTypography.prose(11)
            color: AppColors.muted
        }
    }
}
