import QtQuick
import Quintaro.Content

// Title and plot, the meta row, and on the narrow layout the actions.
Column {
    id: root
    property var page
    property bool wide: true
    property bool withActions: false

    spacing: 14

    TitleAndPlot {
        id: titleAndPlot
        width: root.width
        title: root.page.detailTitle
        plot: root.page.plot
        titleSize: DetailLayout.titleSize(root.wide, root.width)
        plotWidth: DetailLayout.capped(root.wide, root.width)
    }
    MetaRow {
        width: root.width
        parts: root.page.metaParts
    }
    // Made only where the lede carries them: the wide page shows its actions below the stage.
    Loader {
        active: root.withActions
        visible: active
        width: root.width
        sourceComponent: PageActions {
            page: root.page
        }
    }
}
