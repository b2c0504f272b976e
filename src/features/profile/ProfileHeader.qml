import QtQuick
import Quintaro.Profile
import Quintaro.Theme

// The header card of a profile: the Follow control at the top right, the avatar, the eyebrow,
// the name with the premium badge, and the handle and sign-up chips once the profile is loaded.
ProfileCard {
    id: root
    objectName: "profileHeader"
    property var page // UserProfileController

    padding: 20

    FollowButton {
        anchors.right: parent.right
        following: root.page.following
        onTap: root.page.toggleFollow()
    }

    Column {
        width: parent.width
        spacing: 10
        topPadding: 30

        ProfileAvatar {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.page.displayName
            image: root.page.image
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "MEMBER PROFILE"
            font: AppTypography.body(10.5, { weight: 600, letterSpacing: 1.6 })
            color: AppColors.muted
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            width: Math.min(implicitWidth, parent.width)
            AppText {
                id: nameText
                objectName: "profileName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.parent.width - (badge.visible ? badge.width + 10 : 0))
                text: root.page.displayName
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTypography.head(28, { weight: 600, letterSpacing: -0.5 })
            }
            Rectangle {
                id: badge
                objectName: "premiumBadge"
                visible: root.page.premium
                anchors.verticalCenter: parent.verticalCenter
                width: badgeRow.implicitWidth + 16
                height: 24
                radius: 12
                color: AppColors.alpha(AppColors.brand, 0.14)
                border.width: 1
                border.color: AppColors.alpha(AppColors.brand, 0.55)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: ProfileIcons.crown; size: 12; color: AppColors.brand }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "PREMIUM"
                        font: AppTypography.body(10, { weight: 700, letterSpacing: 1.0 })
                        color: AppColors.brand
                    }
                }
            }
        }
        Flow {
            id: chips
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitChipsWidth, parent.width)
            readonly property real implicitChipsWidth: handleChip.implicitWidth + (joined.visible ? joined.implicitWidth + spacing : 0)
            spacing: 8
            visible: root.page.loaded
            ProfileChip {
                id: handleChip
                objectName: "handleChip"
                filled: true
                label: root.page.handleLabel
            }
            ProfileChip {
                id: joined
                objectName: "joinedChip"
                visible: root.page.joinedLabel.length > 0
                glyph: ProfileIcons.calendar
                label: root.page.joinedLabel
            }
        }
    }
}
