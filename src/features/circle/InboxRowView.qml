import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One inbox line, 66 pixels tall: a face, the title and a muted subtitle on one line each, and
// on the right the age with the unread badge; or the small "PEOPLE" heading. A tap anywhere on
// a row runs its action.
// The list makes rows by the dozen as it scrolls while the pointer and the keyboard are on one at
// a time: the row is drawn, and its press target (press look, focus ring, keys, its name for
// accessibility tools) is made only while the pointer is over it or the keyboard is on it.
Item {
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

    readonly property bool live: kind !== "heading" && (hover.hovered || keyEntry || (target.item !== null && target.item.activeFocus))
    property bool keyEntry: false

    objectName: kind === "heading" ? "inboxHeading" : kind === "activity" ? "inboxActivityRow"
                : kind === "person" ? "inboxPersonRow" : "circleRow"
    height: 66

    HoverHandler {
        id: hover
        enabled: root.kind !== "heading"
    }
    // Where the keyboard reaches the row while its target is not made: Tab and Shift+Tab both
    // land here and go on to the target. It closes while the target stands, but never while it
    // holds the focus (that an item refuses).
    Item {
        id: door
        objectName: "inboxRowDoor"
        width: 1
        height: 1
        activeFocusOnTab: root.kind !== "heading" && (!root.live || activeFocus)
        onActiveFocusChanged: {
            if (activeFocus) {
                root.keyEntry = true
                target.item.forceActiveFocus(Qt.TabFocusReason)
                root.keyEntry = false
            }
        }
    }
    Loader {
        id: target
        anchors.fill: parent
        active: root.live
        sourceComponent: Tactile {
            objectName: "inboxRowTarget"
            pressedScale: 0.99
            Accessible.name: root.title
            onTap: root.opened(root.index)
        }
    }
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
        scale: target.item ? target.item.scale : 1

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
