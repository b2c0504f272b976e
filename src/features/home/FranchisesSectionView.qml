import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home

// Featured Franchises: the heading that opens every franchise, then the franchises. Until the
// franchise cards arrive, each shows as a plain named tile.
Column {
    id: root
    required property HomeSection section
    required property HomeController controller
    width: parent ? parent.width : 0

    RailHeading {
        objectName: "franchisesHeading"
        width: root.width
        title: "Featured Franchises"
        tappable: true
        chevron: true
        onTapped: root.controller.openFranchises(root)
    }
    Item { width: 1; height: 14 }
    ListView {
        objectName: "franchisesRail"
        width: root.width
        height: 96
        orientation: ListView.Horizontal
        leftMargin: 16
        rightMargin: 16
        spacing: 12
        clip: true
        model: root.section.franchiseNames
        delegate: Rectangle {
            required property string modelData
            width: 220
            height: 96
            radius: 18
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            AppText {
                anchors.fill: parent
                anchors.margins: 14
                text: parent.modelData
                font: AppTypography.head(15, { weight: 600 })
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }
}
