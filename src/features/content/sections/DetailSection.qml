import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A titled section of the detail page: a short bar, the title and an optional muted subtitle,
// underlined, then the section's content.
Column {
    id: root
    property string title
    property string subtitle
    default property alias content: body.data

    spacing: 16

    Column {
        width: parent.width
        spacing: 10
        Row {
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 4
                height: 16
                radius: 2
                color: AppColors.accent
            }
            AppText {
                objectName: "sectionTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font: AppTypography.head(17, { weight: 600 })
            }
            AppText {
                objectName: "sectionSubtitle"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.subtitle.length > 0
                text: root.subtitle
                font: AppTypography.body(13)
                color: AppColors.muted
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
    }
    Item {
        id: body
        width: parent.width
        implicitHeight: childrenRect.height
        height: implicitHeight
    }
}
