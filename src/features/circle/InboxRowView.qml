import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One inbox line, 66 pixels tall: a face, the title and a muted subtitle on one line each, and
// on the right the age with the unread badge; or the small "PEOPLE" heading. A tap anywhere on
// a row runs its action.
Tactile {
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
    Accessible.name: title
    onTap: root.opened(root.index)

    AppText {
        visible: root.kind === "heading"
        x: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        text: root.title
        font: AppTypography.body(11, { weight: 700 })
        color: AppColors.muted
    }

    Item {
        visible: root.kind !== "heading"
        anchors.fill: parent

        CircleFace {
            id: face
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            diameter: 46
            image: root.image
            letter: root.letter
            Rectangle {
                objectName: "inboxActivityDot"
                visible: root.kind === "activity"
                width: 12
                height: 12
                radius: 6
                x: parent.width - width + 1
                y: parent.height - height + 1
                color: AppColors.brand
                border.width: 2
                border.color: AppColors.bg
            }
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
            width: Math.max(ageText.implicitWidth, badgePill.width, 1)
            spacing: 6
            AppText {
                id: ageText
                objectName: "inboxRowAge"
                anchors.right: parent.right
                text: root.trailing
                color: AppColors.muted
                font: AppTypography.body(12)
            }
            Rectangle {
                id: badgePill
                objectName: "inboxBadge"
                visible: root.badge.length > 0
                anchors.right: parent.right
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
