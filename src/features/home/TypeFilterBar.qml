import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home

// The home page's five type chips. The row keeps its natural size and is scaled down to fit a
// narrower bar, never up; every tap is reported, the chosen chip's included.
Item {
    id: root
    objectName: "typeFilterBar"
    // The chosen filter's slug.
    property string selected: "all"
    property bool centred: false
    signal picked(string slug)

    readonly property real fit: row.implicitWidth > 0 ? Math.min(1, Math.max(0, width - 20) / row.implicitWidth) : 1

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 34
    height: 34

    function glyphOf(value) {
        switch (value) {
        case "movie": return Icons.typeMovie
        case "tvShow": return Icons.typeSeries
        case "anime": return Icons.typeAnime
        case "asian": return Icons.typeAsian
        default: return Icons.typeAll
        }
    }

    Row {
        id: row
        objectName: "typeFilterRow"
        spacing: 4
        scale: root.fit
        transformOrigin: root.centred ? Item.Center : Item.Left
        x: root.centred ? (root.width - implicitWidth) / 2 : 10
        anchors.verticalCenter: parent.verticalCenter

        Repeater {
            model: ContentTypeFilters.all
            Tactile {
                id: chip
                required property var modelData
                readonly property bool current: modelData.slug === root.selected
                objectName: "typeFilter_" + modelData.slug
                width: chipRow.implicitWidth + 20
                height: 34
                pressedScale: 0.955
                focusRadius: 17
                Accessible.name: modelData.label
                Accessible.checked: current
                onTap: root.picked(modelData.slug)
                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: chip.current ? AppColors.brand : "transparent"
                    border.width: 1
                    border.color: chip.current ? AppColors.brand : AppColors.border
                    Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
                    Behavior on border.color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
                }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 5
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 14
                        icon: root.glyphOf(chip.modelData.value)
                        color: chip.current ? AppColors.bg : AppColors.fg
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.label
                        font: AppTypography.body(12.5, { weight: 500 })
                        color: chip.current ? AppColors.bg : AppColors.fg
                    }
                }
            }
        }
    }
}
