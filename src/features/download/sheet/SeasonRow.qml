import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One season of a series: its label and the "Download" pill, which opens the season's routes.
Rectangle {
    id: root
    property string label
    readonly property Item pill: pill
    signal routesWanted(Item pill)

    implicitHeight: 56
    radius: 14
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    AppText {
        objectName: "seasonLabel"
        x: 16
        width: pill.x - x - 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font: AppTypography.body(14, { weight: 600 })
    }
    Tactile {
        id: pill
        objectName: "seasonPill"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: pillRow.implicitWidth + 28
        implicitHeight: 34
        focusRadius: height / 2
        Accessible.name: "Download " + root.label
        onTap: root.routesWanted(pill)
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: AppColors.accent
        }
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 6
            AppIcon { icon: SheetIcons.download; size: 15; color: AppColors.bg; anchors.verticalCenter: parent.verticalCenter }
            AppText {
                text: "Download"
                color: AppColors.bg
                font: AppTypography.body(13, { weight: 600 })
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
