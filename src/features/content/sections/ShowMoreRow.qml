import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// "Show 5 more" / "Show less" with a chevron that turns half a turn when expanded.
PressSurface {
    id: root
    property int hiddenCount: 0
    property bool expanded: false

    implicitWidth: row.implicitWidth
    implicitHeight: 40
    pressedScale: 0.97
    Accessible.role: Accessible.Button
    Accessible.name: moreText.text
    Accessible.onPressAction: root.tap()

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        AppText {
            id: moreText
            objectName: "showMoreText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.expanded ? "Show less" : "Show " + root.hiddenCount + " more"
            font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
            color: AppColors.accent
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: SectionIcons.chevronDown
            size: 16
            color: AppColors.accent
            rotation: root.expanded ? 180 : 0
            Behavior on rotation {
                enabled: !Motion.animationsOff
                NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
            }
        }
    }
}
