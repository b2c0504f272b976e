import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The franchise page's header: the name centred between an empty space and the bookmark, then
// the description, four lines until "Read More" when it needs more.
Column {
    id: root
    property string name
    property string description
    property bool saved: false
    // Without an id yet the bookmark shows "not saved" and does nothing.
    property bool canSave: false
    property bool expanded: false
    readonly property font proseFont: AppTypography.prose(14.5)
    readonly property bool overflows: ProseLines.overflows(4, proseFont, description, 1.0, width)
    signal save()

    spacing: 12

    Item {
        width: root.width
        height: Math.max(heading.implicitHeight, 44)
        AppText {
            id: heading
            objectName: "franchiseName"
            x: 52
            width: parent.width - 104
            horizontalAlignment: Text.AlignHCenter
            text: root.name
            font: AppTypography.head(30, { weight: 700 })
            wrapMode: Text.Wrap
        }
        Tactile {
            objectName: "franchiseBookmark"
            anchors.right: parent.right
            width: 44
            height: 44
            focusRadius: 22
            pressedScale: 0.9
            Accessible.role: Accessible.Button
            Accessible.name: root.saved ? "Remove from saved" : "Save franchise"
            onTap: if (root.canSave) root.save()
            Rectangle {
                anchors.fill: parent
                radius: 22
                color: AppColors.control
                border.width: 1
                border.color: AppColors.border
                AppIcon {
                    anchors.centerIn: parent
                    icon: root.saved ? Icons.bookmarkCheck : Icons.bookmarkAdd
                    size: 20
                    strokeWidth: 1.8
                    color: root.saved ? AppColors.brand : AppColors.fg
                }
            }
        }
    }

    AppText {
        objectName: "franchiseDescription"
        visible: root.description.length > 0
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.description
        font: root.proseFont
        color: AppColors.muted
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: root.expanded ? 100000 : 4
        elide: Text.ElideRight
    }

    Tactile {
        objectName: "franchiseReadMore"
        visible: root.description.length > 0 && root.overflows
        anchors.horizontalCenter: parent.horizontalCenter
        width: moreLabel.implicitWidth + 16
        height: 28
        focusRadius: 8
        Accessible.role: Accessible.Button
        Accessible.name: moreLabel.text
        Accessible.checkable: true
        Accessible.checked: root.expanded
        onTap: root.expanded = !root.expanded
        AppText {
            id: moreLabel
            objectName: "franchiseReadMoreLabel"
            anchors.centerIn: parent
            text: root.expanded ? "Show less" : "Read More"
            font: AppTypography.body(13, { weight: 600 })
            color: AppColors.fg
        }
    }
}
