import QtQuick
import Quintaro.Theme

// The message a reply quotes: its author and excerpt on one line each, beside a bar. Not tappable.
Rectangle {
    id: root
    property var quote: ({})
    property bool mine: false
    implicitHeight: column.height + 12
    radius: 8
    color: mine ? AppColors.alpha("#000000", 0.18) : AppColors.control

    // Lays the lines out now rather than at the next frame (see ChatBubble.settle).
    function settle() { column.forceLayout() }

    Rectangle {
        x: 0
        width: 3
        height: parent.height
        radius: 1.5
        color: root.mine ? AppColors.primaryFg : AppColors.brand
    }
    Column {
        id: column
        x: 12
        y: 6
        width: parent.width - 20
        AppText {
            width: parent.width
            text: root.quote.author ?? ""
            font: AppTypography.body(12, { weight: 600 })
            color: root.mine ? AppColors.primaryFg : AppColors.fg
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            width: parent.width
            text: root.quote.excerpt ?? ""
            font: AppTypography.body(12)
            color: root.mine ? AppColors.primaryFg : AppColors.muted
            opacity: root.mine ? 0.8 : 1
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
