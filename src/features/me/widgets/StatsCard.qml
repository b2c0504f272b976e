import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// The frame of one statistics card: an icon tile tinted with the accent, the title over the
// subtitle, an optional summary line, then the body stretched to the card's inner width.
Rectangle {
    id: root
    property string title
    property string subtitle
    property var icon: []
    property color colour: AppColors.accent
    property Component summary: null
    default property alias body: bodyHolder.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 36
    radius: 20
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    Column {
        id: column
        x: 18
        y: 18
        width: root.width - 36

        Row {
            spacing: 12
            width: parent.width
            Rectangle {
                width: 36
                height: 36
                radius: 12
                color: AppColors.alpha(root.colour, 0.14)
                AppIcon { anchors.centerIn: parent; icon: root.icon; size: 18; color: root.colour; strokeWidth: 1.7 }
            }
            Column {
                width: parent.width - 48
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                AppText {
                    width: parent.width
                    text: root.title
                    elide: Text.ElideRight
                    font: AppTypography.head(19, { weight: 600, letterSpacing: -0.3 })
                }
                AppText {
                    width: parent.width
                    text: root.subtitle
                    elide: Text.ElideRight
                    font: AppTypography.body(12)
                    color: AppColors.muted
                }
            }
        }
        Item { width: 1; height: summaryLoader.active ? 12 : 0 }
        Loader { id: summaryLoader; active: root.summary !== null; sourceComponent: root.summary }
        Item { width: 1; height: 18 }
        Item {
            id: bodyHolder
            width: parent.width
            height: childrenRect.height
        }
    }
}
