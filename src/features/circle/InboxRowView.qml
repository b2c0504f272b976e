import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One inbox line, 66 pixels tall: a face, the title and a muted subtitle on one line each, and
// on the right the age with the unread badge; or the small "PEOPLE" heading. A tap anywhere on
// a row runs its action. A list makes these as it opens and scrolls, so a row is one press
// surface, its face is drawn by one item, and the parts few rows show (the heading, the face's
// letter, the badge) are made only where they show.
PressSurface {
    id: root
    required property int index
    required property string kind
    required property string title
    required property bool brandTitle
    required property string subtitle
    required property string trailing
    required property string badge
    required property string image
    required property string letter
    signal opened(int index)

    objectName: kind === "heading" ? "inboxHeading" : kind === "activity" ? "inboxActivityRow"
                : kind === "person" ? "inboxPersonRow" : "circleRow"
    height: 66
    pressedScale: 0.99
    enabled: kind !== "heading"
    Accessible.role: Accessible.Button
    Accessible.name: title
    onTap: root.opened(root.index)

    Loader {
        active: root.kind === "heading"
        x: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        sourceComponent: AppText {
            text: root.title
            font: AppTypography.body(11, { weight: 700 })
            color: AppColors.muted
        }
    }

    Item {
        visible: root.kind !== "heading"
        anchors.fill: parent

        ActivityPictures {
            id: face
            objectName: "inboxRowFace"
            x: 16
            y: 10
            width: 46
            height: 46
            round: true
            cellWidth: 46
            cellHeight: 46
            radius: 23
            pictureRadius: 23
            fill: AppColors.placeholder
            urls: [root.image]
        }
        Loader {
            active: face.failed
            anchors.centerIn: face
            sourceComponent: AppText {
                objectName: "inboxRowLetter"
                text: root.letter
                color: AppColors.fg
                font: AppTypography.body(46 * 0.42, { weight: 600 })
            }
        }
        Rectangle {
            objectName: "inboxActivityDot"
            visible: root.kind === "activity"
            width: 12
            height: 12
            radius: 6
            x: face.x + face.width - width + 1
            y: face.y + face.height - height + 1
            color: AppColors.brand
            border.width: 2
            border.color: AppColors.bg
        }
        Column {
            x: face.x + face.width + 12
            width: trailingColumn.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            AppText {
                objectName: "inboxRowTitle"
                width: parent.width
                text: root.title
                color: root.brandTitle ? AppColors.brand : AppColors.fg
                font: AppTypography.body(15, { weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            AppText {
                objectName: "inboxRowSubtitle"
                width: parent.width
                text: root.subtitle
                color: AppColors.muted
                font: AppTypography.body(13)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Column {
            id: trailingColumn
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            // A row without a badge keeps the room of an empty one, as its lines' ends show.
            width: Math.max(ageText.implicitWidth, badgePill.item ? badgePill.item.width : 20, 1)
            spacing: 6
            AppText {
                id: ageText
                objectName: "inboxRowAge"
                anchors.right: parent.right
                text: root.trailing
                color: AppColors.muted
                font: AppTypography.body(12)
            }
            Loader {
                id: badgePill
                active: root.badge.length > 0
                visible: active
                anchors.right: parent.right
                sourceComponent: Rectangle {
                    objectName: "inboxBadge"
                    height: 20
                    width: Math.max(20, badgeText.implicitWidth + 12)
                    radius: 10
                    color: AppColors.brand
                    AppText {
                        id: badgeText
                        objectName: "inboxBadgeText"
                        anchors.centerIn: parent
                        text: root.badge
                        color: AppColors.bg
                        font: AppTypography.body(11, { weight: 700 })
                    }
                }
            }
        }
    }
}
