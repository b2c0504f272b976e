import QtQuick
import Quintaro.Theme
import Quintaro.Circle

// The face of a feed row as drawn: the actor's avatar with the verb's mark on its lower right,
// or, without an actor, a brand-tinted disc with the upward chevron. It takes no input: the row
// lays its press target over it while the pointer or the keyboard is on the row.
Item {
    id: root
    property var line: ({})

    objectName: "activityFace"
    width: 44
    height: 44

    // Made only for a line without an actor: most lines have one.
    Loader {
        active: root.line.hasActor !== true
        anchors.fill: parent
        sourceComponent: Rectangle {
            radius: width / 2
            color: Qt.rgba(AppColors.brand.r, AppColors.brand.g, AppColors.brand.b, 0.18)
            AppIcon {
                anchors.centerIn: parent
                icon: InboxIcons.chevronUp
                size: 20
                color: AppColors.brand
            }
        }
    }
    // The avatar as a circle's face draws it: the picture over the placeholder disc, the letter
    // when there is no picture to be had.
    ActivityPictures {
        id: picture
        objectName: "activityFacePicture"
        visible: root.line.hasActor === true
        width: 44
        height: 44
        round: true
        cellWidth: 44
        cellHeight: 44
        radius: 22
        pictureRadius: 22
        fill: AppColors.placeholder
        urls: root.line.hasActor === true ? [String(root.line.actorImage ?? "")] : []
    }
    AppText {
        objectName: "activityFaceLetter"
        anchors.centerIn: parent
        visible: picture.visible && picture.failed
        text: root.line.actorLetter ?? ""
        color: AppColors.fg
        font: AppTypography.body(44 * 0.42, { weight: 600 })
    }
    Rectangle {
        objectName: "activityVerbMark"
        readonly property var mark: InboxIcons.verbMark(root.line.verb ?? "")
        visible: root.line.hasActor === true
        width: 20
        height: 20
        radius: 10
        x: root.width - 16
        y: root.height - 16
        color: AppColors.card
        border.width: 2
        border.color: AppColors.bg
        AppIcon {
            anchors.centerIn: parent
            icon: parent.mark.glyph
            size: 11
            color: parent.mark.accent ? AppColors.brand : AppColors.muted
        }
    }
}
