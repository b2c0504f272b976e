import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// Parental rating, countries of origin, audience and tags of a title, under a thin rule; no space
// at all when the title has none of them.
Column {
    id: root
    // The title's ContentDetail.
    property var detail
    readonly property var rows: DetailParts.metaRows(detail)

    visible: rows.length > 0
    height: visible ? implicitHeight : 0
    spacing: 0

    Rectangle { width: parent.width; height: 1; color: AppColors.border }
    Repeater {
        model: root.rows
        delegate: Item {
            required property var modelData
            width: root.width
            height: Math.max(label.implicitHeight, value.implicitHeight) + 20
            AppText {
                id: label
                y: 10
                width: 150
                text: modelData.label.toUpperCase()
                font: AppTypography.body(11.5, { weight: 600, letterSpacing: 0.8 })
                color: AppColors.muted
            }
            AppText {
                id: value
                objectName: "metaValue"
                x: 160
                y: 10
                width: parent.width - 160
                text: modelData.value
                font: AppTypography.body(14)
                wrapMode: Text.Wrap
                maximumLineCount: modelData.maxLines > 0 ? modelData.maxLines : 1000
                elide: modelData.maxLines > 0 ? Text.ElideRight : Text.ElideNone
            }
        }
    }
}
