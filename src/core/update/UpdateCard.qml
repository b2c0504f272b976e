import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Update

// The update offer and the download it leads to: a head with the state's badge, then the rows
// of the download's stage (release notes, progress, a finished or failed note) and two buttons.
// In the banner it sits in a boxed card; in the sheet it is bare.
Item {
    id: root
    objectName: "updateCard"
    property var info
    property bool inBanner: true
    // The card has done its job; the sheet closes on it.
    signal closed()

    readonly property alias controller: card
    readonly property real padding: inBanner ? 16 : 0

    implicitHeight: column.implicitHeight + 2 * padding

    UpdateCardState {
        id: card
        info: root.info
        view: root
        onCloseRequested: root.closed()
    }

    readonly property color stateColor: card.face === UpdateCardState.Failed ? AppColors.danger : AppColors.accent

    Rectangle {
        visible: root.inBanner
        anchors.fill: parent
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
    }

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding

        UpdateCardHead {
            objectName: "updateHead"
            width: parent.width
            title: card.title
            versionLine: card.versionLine
            color: root.stateColor
            icon: card.face === UpdateCardState.Ready ? Icons.check
                  : card.face === UpdateCardState.Failed ? Icons.warningTriangle : Icons.downloadTray
        }

        // Offer: the release notes, folded to four with a link to the rest.
        Item {
            width: parent.width
            height: 14
            visible: card.bullets.length > 0
        }
        UpdateCardBullets {
            width: parent.width
            visible: card.bullets.length > 0
            bullets: card.bullets
        }
        Tactile {
            id: moreLink
            objectName: "updateMoreLink"
            visible: card.moreLabel.length > 0
            width: parent.width
            height: Math.max(44, moreText.implicitHeight)
            Accessible.role: Accessible.Button
            Accessible.name: card.moreLabel
            onTap: card.showMore()
            AppText {
                id: moreText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: card.moreLabel
                font: AppTypography.head(13, { weight: 600 })
                color: AppColors.accent
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        // Downloading: the bar, then the sizes and the share done.
        Item {
            width: parent.width
            height: 14
            visible: card.face === UpdateCardState.Downloading
        }
        UpdateProgressBar {
            objectName: "updateProgressBar"
            width: parent.width
            visible: card.face === UpdateCardState.Downloading
            determinate: card.hasFraction
            value: card.fraction
        }
        Item {
            width: parent.width
            height: sizes.implicitHeight + 8
            visible: card.face === UpdateCardState.Downloading
            AppText {
                id: sizes
                objectName: "updateSizes"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                text: card.sizesText
                font: AppTypography.body(12)
                color: AppColors.muted
            }
            AppText {
                objectName: "updatePercent"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: card.percentText.length > 0
                text: card.percentText
                font: AppTypography.body(12, { weight: 600 })
                color: AppColors.fg
            }
        }

        // Ready or failed: one note.
        Item {
            width: parent.width
            height: 14
            visible: card.message.length > 0
        }
        AppText {
            objectName: "updateMessage"
            width: parent.width
            visible: card.message.length > 0
            text: card.message
            font: AppTypography.prose(13)
            lineHeightFactor: AppTypography.proseHeight
            color: AppColors.muted
            wrapMode: Text.Wrap
        }

        Item {
            width: parent.width
            height: moreLink.visible ? 4 : 14
        }
        UpdateCardActions {
            width: parent.width
            primaryLabel: card.primaryLabel
            secondaryLabel: card.secondaryLabel
            onPrimary: card.primary()
            onSecondary: card.secondary()
        }
    }
}
