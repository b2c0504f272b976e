import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Me.Library

// Every own list, loaded in pages as the viewer nears the end, with "Create List".
Item {
    id: root
    objectName: "myListsScreen"
    readonly property alias controller: ctl

    MyListsPageController {
        id: ctl
        view: root
        Component.onCompleted: more()
    }

    Flickable {
        id: flick
        objectName: "myListsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        // Any move while the content is shorter than a screen also asks for more.
        onContentYChanged: ctl.scrolled(contentY, Math.max(0, contentHeight - height), height)

        Column {
            id: page
            width: flick.width

            BackRow { width: page.width }

            Item {
                width: page.width
                height: 20 + Math.max(titles.implicitHeight, createButton.height) + 16
                Column {
                    id: titles
                    x: 16
                    y: 20
                    width: parent.width - 32 - createButton.width - 12
                    spacing: 2
                    AppText {
                        text: "My Lists"
                        font: AppTypography.head(22, { weight: 700, letterSpacing: -0.5 })
                    }
                    AppText {
                        objectName: "myListsCount"
                        visible: ctl.countLabel.length > 0
                        text: ctl.countLabel
                        font: AppTypography.body(13, { weight: 500 })
                        color: AppColors.muted
                    }
                }
                ToolbarButton {
                    id: createButton
                    objectName: "createListButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    y: 20
                    active: true
                    glyph: ListIcons.plus
                    label: "Create List"
                    onTap: ctl.createList()
                }
            }

            Column {
                visible: ctl.held > 0 || ctl.busy
                x: 16
                width: page.width - 32
                spacing: 16
                bottomPadding: 24
                Repeater {
                    model: ctl.cards
                    ListCard {
                        required property var modelData
                        required property int index
                        objectName: "myListsCard"
                        width: parent.width
                        item: modelData
                        onTap: ctl.open(index)
                    }
                }
            }

            AppText {
                objectName: "myListsEmpty"
                visible: ctl.held === 0 && !ctl.busy
                width: page.width
                topPadding: 48
                bottomPadding: 48
                horizontalAlignment: Text.AlignHCenter
                text: ctl.emptyText
                font: AppTypography.body(14)
                color: AppColors.muted
            }

            Item {
                visible: ctl.busy
                width: page.width
                height: 22 + 32
                Spinner {
                    objectName: "myListsSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 22
                    strokeWidth: 2
                    color: AppColors.accent
                }
            }

            Item { width: 1; height: 24 + DockMetrics.clearance }
        }
    }
}
