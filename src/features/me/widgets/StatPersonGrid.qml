import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Me.Widgets
import Quintaro.Widgets

// Top people four a row, 12 px apart and 16 px between rows: a rounded photo tile (the initial
// without a photo or when it fails), the name and the number of films.
Flow {
    id: root
    // Each: id, name, count, photo.
    property var people: []
    signal personTapped(real id, string name, string photo)

    readonly property real cellWidth: StatCharts.personCellWidth(width)
    // Made once for the grid, not once a cell.
    readonly property font initialFont: AppTypography.head(20, { weight: 600 })
    readonly property font nameFont: AppTypography.prose(13, { weight: 600 })
    readonly property font countFont: AppTypography.prose(12)
    readonly property color tileBorder: AppColors.alpha(AppColors.border, 0.6)
    width: parent ? parent.width : implicitWidth
    spacing: 12

    Repeater {
        model: root.people
        PressSurface {
            id: cell
            required property var modelData
            objectName: "personCell"
            pressedScale: 0.955
            width: root.cellWidth
            height: countText.y + countText.implicitHeight + 4
            Accessible.role: Accessible.Button
            Accessible.name: modelData.name
            Accessible.onPressAction: cell.tap()
            onTap: root.personTapped(modelData.id, modelData.name, modelData.photo || "")

            Rectangle {
                id: tile
                width: parent.width
                height: width
                radius: 24
                color: AppColors.placeholder
                border.width: 1
                border.color: root.tileBorder
                readonly property bool hasPhoto: (cell.modelData.photo || "").length > 0
                AppText {
                    objectName: "personInitial"
                    anchors.centerIn: parent
                    visible: !parent.hasPhoto || photo.failed
                    // Laid out only where it shows: most people have a photo.
                    text: visible ? StatCharts.initialOf(cell.modelData.name) : ""
                    font: root.initialFont
                    color: AppColors.muted
                }
                RoundedImage {
                    id: photo
                    objectName: "personPhoto"
                    anchors.fill: parent
                    anchors.margins: 1
                    radius: 23
                    // No photo asks for nothing.
                    url: parent.hasPhoto ? cell.modelData.photo : ""
                    paintedWidth: root.cellWidth
                }
            }
            // The name 8 px under the tile, the count 2 px under the name.
            AppText {
                id: nameText
                y: tile.height + 8
                width: parent.width
                text: cell.modelData.name
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: root.nameFont
                color: "white"
            }
            AppText {
                id: countText
                y: nameText.y + nameText.height + 2
                width: parent.width
                text: StatCharts.filmCountLabel(cell.modelData.count)
                elide: Text.ElideRight
                maximumLineCount: 1
                font: root.countFont
                color: AppColors.muted
            }
        }
    }
}
