import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The type filter as plain chips until its own bar arrives.
Row {
    id: root
    objectName: "typeFilterBar"
    property string selected: "all"
    signal picked(string slug)
    spacing: 6

    Repeater {
        model: [{ slug: "all", label: "All" }, { slug: "movie", label: "Movie" }, { slug: "series", label: "TV Show" },
                { slug: "anime", label: "Anime" }, { slug: "asian", label: "Asian" }]
        Tactile {
            id: chipTap
            required property var modelData
            objectName: "typeFilter_" + modelData.slug
            width: chip.width
            height: chip.height
            onTap: root.picked(modelData.slug)
            Rectangle {
                id: chip
                readonly property bool current: chipTap.modelData.slug === root.selected
                width: chipLabel.implicitWidth + 24
                height: 32
                radius: height / 2
                color: current ? AppColors.fg : AppColors.control
                border.width: current ? 0 : 1
                border.color: AppColors.border
                AppText {
                    id: chipLabel
                    anchors.centerIn: parent
                    text: chipTap.modelData.label
                    font: AppTypography.body(12.5, { weight: 500 })
                    color: chip.current ? AppColors.bg : AppColors.fg
                }
            }
        }
    }
}
