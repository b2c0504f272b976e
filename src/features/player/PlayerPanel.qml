import QtQuick
import Quintaro.Theme

// The frame of every player panel: a title, an optional subtitle line, then the panel's rows.
Rectangle {
    id: panel
    property string title
    property string subtitle
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: AppColors.sheet
    border.width: 1
    border.color: AppColors.border
    clip: true

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 4
        AppText {
            objectName: "playerPanelTitle"
            width: parent.width
            text: panel.title
            font: AppTypography.head(16, { weight: 700 })
            color: AppColors.sheetFg
        }
        AppText {
            width: parent.width
            visible: panel.subtitle !== ""
            text: panel.subtitle
            font: AppTypography.body(12)
            color: AppColors.muted
        }
        Item { width: 1; height: 8 }
        Column {
            id: body
            width: parent.width
        }
    }
}
