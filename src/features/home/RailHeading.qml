import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home

// The heading of a rail: its title (with an optional leading icon and the "see all" chevron) and
// an optional trailing control that follows the title on the same line when there is room and
// drops 8 px below it when there is not.
Item {
    id: root
    property string title
    property bool tappable: false
    property Component trailing: null
    // NaN reserves the default width (bucket choosers).
    property real trailingWidth: NaN
    property var leadingIcon: null
    property color leadingIconColor: AppColors.fg
    property bool chevron: false
    signal tapped()

    readonly property real available: Math.max(0, width - 2 * RailMath.sideInset)
    readonly property real headWidth: RailMath.headWidth(title, leadingIcon !== null, chevron)
    readonly property real reserved: isNaN(trailingWidth) ? RailMath.defaultTrailingWidth : trailingWidth
    readonly property bool twoLines: trailing !== null && RailMath.twoLines(headWidth, reserved, available)
    readonly property Item titleGroup: group

    implicitHeight: trailing === null ? group.height
                  : twoLines ? group.height + 8 + trailingLoader.height
                  : Math.max(group.height, trailingLoader.height)

    Tactile {
        id: group
        objectName: "railHeadingTitle"
        x: RailMath.sideInset
        y: root.twoLines || root.trailing === null ? 0 : (root.implicitHeight - height) / 2
        width: Math.min(root.headWidth, root.available)
        height: 24
        pressedScale: 0.955
        onTap: if (root.tappable) root.tapped()

        Row {
            height: parent.height
            spacing: 0
            AppIcon {
                visible: root.leadingIcon !== null
                icon: root.leadingIcon || []
                color: root.leadingIconColor
                size: 20
                anchors.verticalCenter: parent.verticalCenter
            }
            Item { visible: root.leadingIcon !== null; width: 8; height: 1 }
            AppText {
                objectName: "railHeadingText"
                anchors.verticalCenter: parent.verticalCenter
                width: group.width - (root.leadingIcon !== null ? 28 : 0) - (root.chevron ? 20 : 0)
                text: root.title
                font: AppTypography.head(16, { weight: 500, letterSpacing: -0.4 })
                color: AppColors.fg
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Item { visible: root.chevron; width: 4; height: 1 }
            AppIcon {
                objectName: "railHeadingChevron"
                visible: root.chevron
                anchors.verticalCenter: parent.verticalCenter
                icon: Icons.chevronRight
                strokeWidth: 2.8
                size: 16
                color: AppColors.muted
            }
        }
    }

    Item {
        id: trailingHolder
        x: root.twoLines ? RailMath.sideInset : RailMath.sideInset + group.width + 12
        y: root.twoLines ? group.height + 8 : (root.implicitHeight - height) / 2
        width: root.twoLines ? root.available : Math.max(0, root.available - group.width - 12)
        height: trailingLoader.height
        clip: true
        Loader {
            id: trailingLoader
            objectName: "railHeadingTrailing"
            sourceComponent: root.trailing
            width: Math.min(implicitWidth, trailingHolder.width)
        }
    }
}
