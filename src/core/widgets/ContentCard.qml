import QtQuick
import Quintaro.Widgets
import Quintaro.Theme
import Quintaro.Images

// The poster card of one title: the poster (15:22) with its actions, the title, an optional
// amber note and rating / year chips. Grids make hundreds of these: the card is one press
// surface rather than a Tactile, and what few cards show is made only where it shows.
PressSurface {
    id: root
    property string title
    property string posterUrl
    property real cardWidth: 153.6
    // The width the poster image is requested and decoded for; a card that grows out of a rail
    // card keeps asking for the rail's pixels, so the image the rail holds serves it.
    property real posterPaintedWidth: cardWidth
    // 0: no id, so no poster actions. Ids are 64-bit: a real holds every id up to 2^53 exactly,
    // where a QML int would wrap past 2^31.
    property real contentId: 0
    property string contentType
    property int runtime: 0
    property string ratingLabel
    property int year: 0
    property string note
    property string typeLabel

    readonly property real posterHeight: cardWidth * 22 / 15
    readonly property Item poster: poster
    readonly property bool hasChips: ratingLabel.length > 0 || year > 0
    readonly property real chipsY: (noteLoader.active ? noteLoader.y + noteLoader.height : titleText.y + titleText.height) + 2

    pressedScale: 0.955
    focusRadius: 14
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.tap()
    width: cardWidth
    implicitWidth: cardWidth
    // Laid out by hand rather than by a column with spacer items: a grid makes hundreds of
    // cards, and each item less is hundreds less.
    implicitHeight: hasChips ? chipsY + Math.max(ratingChip.visible ? ratingChip.height : 0, yearChip.visible ? yearChip.height : 0)
                             : noteLoader.active ? noteLoader.y + noteLoader.height : titleText.y + titleText.height

    // The rating and year chips' pills, side by side, placed by hand (no row item). Drawn first:
    // nothing of the card lies beneath them, and their texts, drawn later, stay on top.
    PillFace {
        id: ratingChip
        objectName: "ratingChip"
        y: root.chipsY
        visible: root.ratingLabel.length > 0
        implicitWidth: 8 + 12 + 4 + ratingText.implicitWidth + 8
        implicitHeight: Math.max(ratingText.implicitHeight, 12) + 4
        color: AppColors.card
        borderWidth: 1
        borderColor: AppColors.border
    }
    PillFace {
        id: yearChip
        objectName: "yearChip"
        x: ratingChip.visible ? ratingChip.width + 6 : 0
        y: root.chipsY
        visible: root.year > 0
        implicitWidth: 8 + yearText.implicitWidth + 8
        implicitHeight: yearText.implicitHeight + 4
        color: AppColors.card
        borderWidth: 1
        borderColor: AppColors.border
    }

    Item {
        id: poster
        objectName: "poster"
        width: root.cardWidth
        height: root.posterHeight
        // The placeholder is the picture's own backdrop: one shape drawn once, not a rounded
        // rectangle filled again by the picture over it.
        RoundedImage {
            id: image
            anchors.fill: parent
            radius: 14
            backdrop: AppColors.placeholder
            url: root.posterUrl
            paintedWidth: root.posterPaintedWidth
        }
        AppIcon {
            objectName: "posterFailed"
            anchors.centerIn: parent
            visible: root.posterUrl.length === 0 || image.failed
            // Its picture is asked for only when it shows: most cards never need it.
            icon: visible ? Icons.imageFrame : []
            size: 22
            color: AppColors.muted
        }
        // Made only where it shows, as most cards have none.
        Loader {
            x: 6
            y: parent.height - 6 - height
            active: root.typeLabel.length > 0
            sourceComponent: Rectangle {
                objectName: "typeBadge"
                width: typeText.implicitWidth + 12
                height: typeText.implicitHeight + 6
                radius: 6
                color: Qt.rgba(0, 0, 0, 0.55)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12)
                Text {
                    id: typeText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.typeLabel
                    font: CardLook.badgeFont
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
            }
        }
        Loader {
            anchors.fill: parent
            active: root.contentId > 0
            sourceComponent: PosterActions {
                contentId: root.contentId
                contentType: root.contentType
                title: root.title
                posterUrl: root.posterUrl
                runtime: root.runtime
            }
        }
    }
    // The rating chip's star, drawn over its pill right after the poster's buttons (the two draw
    // in one batch from the window's atlas).
    Image {
        x: ratingChip.x + 8
        anchors.verticalCenter: ratingChip.verticalCenter
        visible: ratingChip.visible
        width: 12
        height: 12
        sourceSize: Qt.size(12, 12)
        smooth: true
        source: CardLook.starSource
    }
    Text {
        id: titleText
        objectName: "cardTitle"
        y: poster.height + 4
        width: root.cardWidth
        textFormat: Text.PlainText
        text: root.title
        font: CardLook.titleFont
        lineHeightMode: Text.FixedHeight
        lineHeight: CardLook.titleLineHeight
        color: AppColors.fg
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    // Made only where it shows, as most cards have none.
    Loader {
        id: noteLoader
        y: titleText.y + titleText.height + 2
        active: root.note.length > 0
        sourceComponent: Text {
            objectName: "cardNote"
            width: root.cardWidth
            textFormat: Text.PlainText
            text: root.note
            font: CardLook.noteFont
            color: "#FBBF24"
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    // The texts the chips draw over their pills, after the title (not with their pills) so that
    // a card's two draw together.
    Text {
        id: ratingText
        x: ratingChip.x + 8 + 12 + 4
        anchors.verticalCenter: ratingChip.verticalCenter
        visible: ratingChip.visible
        textFormat: Text.PlainText
        text: root.ratingLabel
        font: CardLook.chipFont
        color: CardLook.chipTextColor
    }
    Text {
        id: yearText
        x: yearChip.x + 8
        anchors.verticalCenter: yearChip.verticalCenter
        visible: yearChip.visible
        textFormat: Text.PlainText
        text: String(root.year)
        font: CardLook.chipFont
        color: CardLook.chipTextColor
    }
}
