import QtQuick
import Quintaro.Profile
import QtQuick.Controls
import Quintaro.Theme
import Quintaro.Collection

// Every public list of a member, in the list grid under a title with their number.
Item {
    id: root
    objectName: "UserListsScreen"
    property bool pushed: true
    property string title
    property var lists: []
    signal opened(var list)

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 32
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: parent.width
            spacing: 12
            BackRow {}
            Row {
                x: 16
                width: parent.width - 32
                spacing: 10
                AppText {
                    id: titleText
                    objectName: "listsTitle"
                    width: Math.min(implicitWidth, parent.width - count.implicitWidth - 10)
                    text: root.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: AppTypography.head(26, { weight: 600, letterSpacing: -0.5 })
                }
                AppText {
                    id: count
                    objectName: "listsCount"
                    anchors.baseline: titleText.baseline
                    text: ProfileSections.countLabel(root.lists.length)
                    font: AppTypography.body(14)
                    color: AppColors.muted
                }
            }
            ListGrid {
                x: 16
                width: parent.width - 32
                lists: root.lists
                onOpened: list => ListCardKit.openFromIndex(root, list)
            }
        }
    }
}
