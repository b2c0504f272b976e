import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Navigation
import Quintaro.Premium
import Quintaro.Premium.Widgets

// The Premium page: the sales view or the member view over the backdrop of this week's posters.
// Everything it decides comes from its controller.
Item {
    id: root
    objectName: "premiumScreen"
    property bool pushed: true
    readonly property int fade: Motion.animationsOff ? 0 : 220

    PremiumScreenController {
        id: page
        view: root
        Component.onCompleted: start()
    }

    Rectangle { anchors.fill: parent; color: "black" }

    // Wall and scrim in one layer: scrolling the content does not repaint them.
    Item {
        id: backdrop
        anchors.fill: parent
        clip: true
        layer.enabled: true
        Accessible.ignored: true
        enabled: false

        Item {
            id: wall
            objectName: "posterWall"
            visible: page.wallPosters.length > 0
            readonly property real tileWidth: (root.width + 128 - 24) / 4
            readonly property real tileHeight: tileWidth * 1.5
            readonly property int rows: Math.ceil(page.wallPosters.length / 4)
            x: -64
            y: -96
            width: root.width + 128
            height: rows * (tileHeight + 8)
            opacity: 0.4
            scale: 1.1
            rotation: -0.1047 * 180 / Math.PI
            Grid {
                columns: 4
                spacing: 8
                Repeater {
                    model: page.wallPosters
                    RoundedImage {
                        required property string modelData
                        objectName: "wallTile"
                        width: wall.tileWidth
                        height: wall.tileHeight
                        radius: 12
                        fadeIn: false
                        url: modelData
                        bucketWidth: 160
                        paintedWidth: wall.tileWidth
                    }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            // The warm glow above the centre: its radius is a share of the page's shorter side,
            // and it has faded out at 0.7 of it.
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: root.width / 2
                        centerY: root.height / 2 - 0.4 * root.height / 2
                        centerRadius: 0.85 * Math.min(root.width, root.height)
                        focalX: centerX
                        focalY: centerY
                        GradientStop { position: 0.0; color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.14) }
                        GradientStop { position: 0.7; color: "transparent" }
                    }
                    startX: 0; startY: 0
                    PathLine { x: root.width; y: 0 }
                    PathLine { x: root.width; y: root.height }
                    PathLine { x: 0; y: root.height }
                    PathLine { x: 0; y: 0 }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.82) }
                GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.62) }
                GradientStop { position: 0.65; color: Qt.rgba(0, 0, 0, 0.90) }
                GradientStop { position: 0.92; color: "black" }
            }
        }
    }

    Flickable {
        id: list
        objectName: "premiumList"
        anchors.fill: parent
        contentHeight: column.height + 120
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 72
            width: Math.min(520, root.width - 40)
            x: (root.width - width) / 2
            spacing: 20

            Item {
                width: column.width
                height: page.isMember ? memberView.height : salesView.height
                MemberView { id: memberView; width: column.width; opacity: page.isMember ? 1 : 0; visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: root.fade } } }
                SalesView { id: salesView; width: column.width; opacity: page.isMember ? 0 : 1; visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: root.fade } } }
            }

            // The legal footer.
            Rectangle { width: column.width; height: 1; color: Qt.rgba(1, 1, 1, 0.1) }
            // One centred block: as wide as its pieces on one line, the column's width when it wraps.
            Item {
                width: column.width
                height: footer.height
            Flow {
                id: footer
                objectName: "legalFooter"
                property real piecesWidth: 0
                width: Math.min(parent.width, piecesWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0
                Repeater {
                    onItemAdded: (index, item) => footer.piecesWidth += item.width
                    model: [
                        { text: "By subscribing you agree to our " }, { text: "Terms of Service", path: "/terms" },
                        { text: ", " }, { text: "Privacy Policy", path: "/privacy" }, { text: " and " },
                        { text: "Refund Policy", path: "/refunds" }, { text: "." }
                    ]
                    Tactile {
                        id: legal
                        required property var modelData
                        width: piece.implicitWidth
                        height: piece.implicitHeight
                        pressedScale: 0.955
                        enabled: !!modelData.path
                        Accessible.role: modelData.path ? Accessible.Link : Accessible.StaticText
                        Accessible.name: modelData.text
                        onTap: page.openLegal(modelData.path)
                        AppText {
                            id: piece
                            text: legal.modelData.text
                            font: AppTypography.prose(12, { weight: legal.modelData.path ? 600 : 400 })
                            color: Qt.rgba(1, 1, 1, legal.modelData.path ? 0.6 : 0.38)
                        }
                    }
                }
            }
            }
        }
    }

    OverlayCircleButton {
        objectName: "premiumBack"
        x: 16
        y: 16
        size: 40
        glyph: PremiumIcons.arrowBack
        Accessible.role: Accessible.Button
        Accessible.name: "Back"
        onTap: {
            const navigator = Navigators.of(root)
            if (navigator)
                navigator.maybePop()
        }
    }

    component Disc: Rectangle {
        property var icon: []
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.15)
        AppIcon { anchors.centerIn: parent; icon: parent.icon; size: 22; color: AppColors.accent }
    }

    component MemberView: Column {
        spacing: 12
        Disc { anchors.horizontalCenter: parent.horizontalCenter; icon: PremiumIcons.checkCircle; width: 64; height: 64; radius: 32 }
        AppText {
            objectName: "memberTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Premium is active"
            font: AppTypography.head(28, { weight: 700 })
            color: "white"
        }
        AppText {
            objectName: "memberLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.activeLine
            font: AppTypography.prose(15)
            color: Qt.rgba(1, 1, 1, 0.55)
        }
        PremiumPill {
            objectName: "managePatreon"
            visible: page.managePatreon
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 320)
            label: "Manage Patreon membership"
            linkIcon: true
            onTriggered: page.openManagePatreon()
        }
    }

    component SalesView: Column {
        spacing: 14
        // The badge.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: badgeRow.implicitWidth + 28
            height: 30
            radius: 15
            color: Qt.rgba(0, 0, 0, 0.45)
            border.width: 1
            border.color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.6)
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 6
                AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: PremiumIcons.bolt; size: 14; color: AppColors.accent }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "QUINTARO PREMIUM"
                    font: AppTypography.prose(11, { weight: 700, letterSpacing: 2 })
                    color: AppColors.accent
                }
            }
        }
        AppText {
            objectName: "salesHeadline"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Every movie. Full speed. No ads."
            font: AppTypography.head(32, { weight: 700 })
            color: "white"
        }
        Repeater {
            model: [
                { icon: PremiumIcons.play, title: "Stream instantly", text: "Every movie and series, in your browser. Subtitles, audio choices, no waiting." },
                { icon: PremiumIcons.download, title: "Full-speed downloads", text: "Direct downloads at the fastest speed your connection can take." },
                { icon: PremiumIcons.checkCircle, title: "Zero ads", text: "Nothing between you and the film. Anywhere, on any device." }
            ]
            Rectangle {
                required property var modelData
                width: parent.width
                height: perkText.height + 28
                radius: 16
                color: Qt.rgba(1, 1, 1, 0.05)
                Disc { id: perkDisc; x: 14; y: 14; icon: parent.modelData.icon }
                Column {
                    id: perkText
                    x: 72
                    y: 14
                    width: parent.width - 86
                    spacing: 2
                    AppText { text: modelData.title; font: AppTypography.head(16, { weight: 700 }); color: "white" }
                    AppText { width: parent.width; wrapMode: Text.Wrap; text: modelData.text; font: AppTypography.prose(13.5); color: Qt.rgba(1, 1, 1, 0.55) }
                }
            }
        }
        AppText {
            topPadding: 10
            text: "CHOOSE YOUR PAYMENT METHOD"
            font: AppTypography.prose(11, { weight: 700, letterSpacing: 1.6 })
            color: Qt.rgba(1, 1, 1, 0.38)
        }
        AppText {
            objectName: "railTitle"
            text: page.rail === "patreon" ? "Recurring Premium, managed by Patreon" : "Choose a fixed-duration plan"
            font: AppTypography.head(18, { weight: 700 })
            color: "white"
        }
        AppText {
            width: parent.width
            wrapMode: Text.Wrap
            text: page.rail === "patreon"
                  ? "Use card or PayPal. Patreon manages the $1.99 monthly membership, including renewal or cancellation."
                  : "Direct plans do not renew automatically. Switch methods without losing your plan choice."
            font: AppTypography.prose(13.5)
            color: Qt.rgba(1, 1, 1, 0.55)
        }
        // The method box.
        Rectangle {
            width: parent.width
            height: methods.height + 12
            radius: 18
            color: Qt.rgba(1, 1, 1, 0.03)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
            Grid {
                id: methods
                x: 6
                y: 6
                columns: 2
                spacing: 6
                Repeater {
                    model: [
                        { rail: "ethiopia", title: "Telebirr", line: "Ethiopia", flag: "🇪🇹", marks: [] },
                        { rail: "india", title: "India", line: "UPI", flag: "🇮🇳", marks: [] },
                        { rail: "world", title: "Crypto", line: "USDT · BTC · ETH · SOL · Gram + more", flag: "",
                          marks: [PayMark.Usdt, PayMark.Usdc, PayMark.Btc, PayMark.Eth, PayMark.Sol, PayMark.Ton, PayMark.Trx, PayMark.Bnb], size: 16 },
                        { rail: "patreon", title: "Patreon", line: "Card & PayPal", flag: "", marks: [PayMark.PayPal, PayMark.Card], size: 18 }
                    ]
                    Tactile {
                        id: method
                        required property var modelData
                        readonly property bool selected: page.rail === modelData.rail
                        objectName: "method_" + modelData.rail
                        width: (methods.parent.width - 18) / 2
                        height: 74
                        pressedScale: 0.98
                        focusRadius: 14
                        Accessible.role: Accessible.Button
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.name: modelData.title + ". " + modelData.line
                        onTap: page.chooseRail(modelData.rail)
                        Rectangle {
                            width: method.width
                            height: method.height
                            radius: 14
                            color: method.selected ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.13) : "transparent"
                            border.width: method.selected ? 1 : 0
                            border.color: AppColors.accent
                            Column {
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 4
                                Row {
                                    spacing: 8
                                    AppText {
                                        text: method.modelData.title
                                        font: AppTypography.prose(15, { weight: 700 })
                                        color: method.selected ? AppColors.accent : "white"
                                    }
                                    AppText { visible: method.modelData.flag !== ""; text: method.modelData.flag; font: AppTypography.system(14); Accessible.ignored: true }
                                    PayMarkRow {
                                        visible: method.modelData.marks.length > 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        marks: method.modelData.marks
                                        size: method.modelData.size || 16
                                        Accessible.ignored: true
                                    }
                                }
                                AppText {
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: method.modelData.line
                                    font: AppTypography.prose(12)
                                    color: Qt.rgba(1, 1, 1, 0.55)
                                }
                            }
                        }
                    }
                }
            }
        }
        // The plans area.
        Item {
            width: parent.width
            height: page.loadFailed ? loadError.height : (page.offerLoaded ? plans.height : skeleton.height)
            Column {
                id: loadError
                objectName: "loadError"
                width: parent.width
                spacing: 14
                visible: opacity > 0
                opacity: page.loadFailed ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: root.fade } }
                AppText { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "Could not load plans."; font: AppTypography.prose(15); color: Qt.rgba(1, 1, 1, 0.7) }
                PremiumPill { objectName: "tryAgain"; width: parent.width; label: "Try again"; onTriggered: page.reload() }
            }
            SkeletonShimmer {
                id: skeleton
                width: parent.width
                height: 3 * 68 + 148 + 30
                visible: opacity > 0
                opacity: !page.loadFailed && !page.offerLoaded ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: root.fade } }
                Column {
                    spacing: 10
                    Repeater { model: 3; Skeleton { width: skeleton.width; height: 68; radius: 16 } }
                    Skeleton { width: skeleton.width; height: 148; radius: 16 }
                }
            }
            Column {
                id: plans
                width: parent.width
                spacing: 10
                visible: opacity > 0
                opacity: !page.loadFailed && page.offerLoaded ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: root.fade } }
                Repeater {
                    model: page.planRows
                    PlanCard { width: plans.width }
                }
                CheckoutPanel { width: plans.width }
            }
        }
    }

    component PlanCard: Tactile {
        id: card
        required property var modelData
        objectName: "plan_" + (modelData.code || "patreon")
        height: 68
        pressedScale: 0.985
        focusRadius: 16
        opacity: modelData.sellable ? 1 : 0.45
        Accessible.role: Accessible.Button
        Accessible.checkable: true
        Accessible.checked: modelData.selected
        Accessible.name: modelData.title
        onTap: if (modelData.sellable && modelData.code) page.choosePlan(modelData.code)
        Rectangle {
            width: card.width
            height: card.height
            radius: 16
            color: card.modelData.selected ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.1) : Qt.rgba(1, 1, 1, 0.04)
            border.width: 1
            border.color: card.modelData.selected ? AppColors.accent : Qt.rgba(1, 1, 1, 0.08)
            Rectangle {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 20; height: 20; radius: 10
                color: "transparent"
                border.width: 1.5
                border.color: card.modelData.selected ? AppColors.accent : Qt.rgba(1, 1, 1, 0.35)
                Rectangle { visible: card.modelData.selected; anchors.centerIn: parent; width: 10; height: 10; radius: 5; color: AppColors.accent }
            }
            Column {
                x: 50
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 50 - priceBox.width - 28
                spacing: 3
                Row {
                    spacing: 8
                    width: parent.width
                    AppText {
                        width: Math.min(implicitWidth, parent.width - (best.visible ? best.width + 8 : 0))
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: card.modelData.title
                        font: AppTypography.prose(15.5, { weight: 700 })
                        color: "white"
                    }
                    Rectangle {
                        id: best
                        visible: card.modelData.bestValue
                        anchors.verticalCenter: parent.verticalCenter
                        width: bestText.implicitWidth + 12
                        height: 18
                        radius: 9
                        color: AppColors.accent
                        AppText { id: bestText; anchors.centerIn: parent; text: "BEST VALUE"; font: AppTypography.prose(9.5, { weight: 800, letterSpacing: 0.8 }); color: AppColors.bg }
                    }
                }
                AppText {
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: card.modelData.subtitle
                    font: AppTypography.prose(12.5)
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
            }
            Column {
                id: priceBox
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                AppText {
                    anchors.right: parent.right
                    text: card.modelData.sellable ? card.modelData.price : "TELEBIRR ONLY"
                    font: card.modelData.sellable ? AppTypography.prose(16, { weight: 700 }) : AppTypography.prose(10.5, { weight: 700, letterSpacing: 1.2 })
                    color: "white"
                }
                AppText {
                    anchors.right: parent.right
                    visible: card.modelData.sellable && card.modelData.priceSuffix !== ""
                    text: card.modelData.priceSuffix
                    font: AppTypography.prose(11.5)
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }
        }
    }

    component CheckoutPanel: Rectangle {
        id: panel
        readonly property var body: page.panel
        height: panelColumn.height + 36
        radius: 20
        color: Qt.rgba(1, 1, 1, 0.05)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        Column {
            id: panelColumn
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 10
            AppText {
                objectName: "panelHeading"
                width: parent.width
                wrapMode: Text.Wrap
                text: panel.body.heading || ""
                font: AppTypography.head(19, { weight: 700 })
                color: "white"
            }
            AppText {
                objectName: "panelLine"
                width: parent.width
                wrapMode: Text.Wrap
                text: panel.body.line || ""
                font: AppTypography.prose(13.5)
                color: Qt.rgba(1, 1, 1, 0.55)
            }
            Repeater {
                model: panel.body.buttons || []
                PremiumPill {
                    required property var modelData
                    objectName: "panel_" + (modelData.action || "busy")
                    width: panelColumn.width
                    label: modelData.label
                    active: modelData.action !== ""
                    busy: modelData.busy
                    primary: modelData.primary
                    linkIcon: modelData.linkIcon
                    onTriggered: page.act(modelData.action)
                }
            }
            AppText {
                objectName: "panelNote"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: panel.body.note || ""
                font: AppTypography.prose(12)
                color: Qt.rgba(1, 1, 1, 0.38)
            }
            Tactile {
                objectName: "needHelp"
                visible: page.supportOffered
                anchors.horizontalCenter: parent.horizontalCenter
                width: helpText.implicitWidth
                height: helpText.implicitHeight + 8
                Accessible.role: Accessible.Link
                Accessible.name: helpText.text
                onTap: page.openSupport()
                AppText { id: helpText; y: 4; text: "Need help? We answer fast."; font: AppTypography.prose(12.5, { weight: 600 }); color: Qt.rgba(1, 1, 1, 0.6) }
            }
        }
    }
}
