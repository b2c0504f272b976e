import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Header

// Who the viewer is: a warm dark card with the picture, the name, the handle and the member-since
// line, and buttons to edit and to share the profile.
Item {
    id: root
    property var user
    property var stats
    readonly property string memberSince: MeHeader.memberSince(stats)
    implicitHeight: content.implicitHeight + 40

    BoxShadow {
        target: card
        cornerRadius: 28
        shadowColor: Qt.rgba(0, 0, 0, 0.28)
        offsetY: 26
        blurRadius: 70
    }
    Rectangle {
        id: card
        objectName: "meHero"
        anchors.fill: parent
        radius: 28
        color: "#171512"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.11)
        clip: true

        Canvas {
            id: glow
            anchors.fill: parent
            anchors.margins: 1
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                // Inside the card's round corners only.
                const k = 27
                ctx.beginPath()
                ctx.moveTo(k, 0)
                ctx.arcTo(width, 0, width, height, k)
                ctx.arcTo(width, height, 0, height, k)
                ctx.arcTo(0, height, 0, 0, k)
                ctx.arcTo(0, 0, width, 0, k)
                ctx.closePath()
                ctx.clip()
                const r = Math.max(width, height) * 0.75
                const left = ctx.createRadialGradient(0, 0, 0, 0, 0, r)
                left.addColorStop(0, Qt.rgba(0xE8 / 255, 0xA1 / 255, 0x3A / 255, 0.34))
                left.addColorStop(1, Qt.rgba(0xE8 / 255, 0xA1 / 255, 0x3A / 255, 0))
                ctx.fillStyle = left
                ctx.fillRect(0, 0, width, height)
                const right = ctx.createRadialGradient(width, 0, 0, width, 0, r)
                right.addColorStop(0, Qt.rgba(0x7E / 255, 0x4F / 255, 0x22 / 255, 0.36))
                right.addColorStop(1, Qt.rgba(0x7E / 255, 0x4F / 255, 0x22 / 255, 0))
                ctx.fillStyle = right
                ctx.fillRect(0, 0, width, height)
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 1
            x: 28
            width: parent.width - 56
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(0xFC / 255, 0xD3 / 255, 0x4D / 255, 0.55) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    Column {
        id: content
        x: 20
        y: 20
        width: parent.width - 40
        Item {
            width: parent.width
            height: 36
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                AppText {
                    text: "YOUR QUINTARO"
                    font: AppTypography.body(10, { weight: 700, letterSpacing: 2.4 })
                    color: Qt.rgba(0xFD / 255, 0xE6 / 255, 0x8A / 255, 0.75)
                }
                Rectangle { width: 40; height: 1; color: "#F59E0B" }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                GlassButton {
                    objectName: "meEditProfile"
                    Accessible.name: "Edit profile"
                    glyph: HeaderIcons.pen
                    onTap: MeHeader.edit(root)
                }
                GlassButton {
                    objectName: "meShareProfile"
                    Accessible.name: "Share profile"
                    glyph: HeaderIcons.share
                    onTap: MeHeader.share(root, root.user)
                }
            }
        }
        Item { width: 1; height: 28 }
        Row {
            width: parent.width
            spacing: 16
            MeAvatar {
                id: avatar
                objectName: "meAvatar"
                user: root.user
            }
            Column {
                anchors.bottom: avatar.bottom
                width: parent.width - avatar.width - 16
                spacing: 8
                AppText {
                    objectName: "meName"
                    width: parent.width
                    text: root.user ? root.user.name : ""
                    font: AppTypography.head(28, { weight: 600, letterSpacing: -1.26 })
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        objectName: "meHandlePill"
                        width: handle.implicitWidth + 20
                        height: handle.implicitHeight + 8
                        radius: height / 2
                        color: Qt.rgba(0, 0, 0, 0.15)
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.10)
                        AppText {
                            id: handle
                            objectName: "meHandle"
                            anchors.centerIn: parent
                            text: root.user ? root.user.handle : ""
                            font: AppTypography.body(12)
                            color: "#E7E2DA"
                        }
                    }
                    Row {
                        visible: root.memberSince.length > 0
                        height: 24
                        spacing: 6
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: HeaderIcons.calendar
                            size: 13
                            color: Qt.rgba(0.85, 0.84, 0.82, 0.85)
                        }
                        AppText {
                            objectName: "meMemberSince"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.memberSince
                            font: AppTypography.body(12)
                            color: Qt.rgba(0.85, 0.84, 0.82, 0.85)
                        }
                    }
                }
            }
        }
    }
}
