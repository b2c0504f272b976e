import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A titled row of chips that scrolls sideways when wider than the sheet.
Column {
    id: root
    property string title
    default property alias chips: chipRow.data

    objectName: "chips-" + title
    spacing: 8

    AppText {
        text: root.title.toUpperCase()
        color: AppColors.muted
        font: AppTypography.body(11.5, { weight: 600, letterSpacing: 1 })
    }
    Flickable {
        width: parent.width
        height: chipRow.implicitHeight
        contentWidth: chipRow.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chipRow
            spacing: 8
        }
    }
}
