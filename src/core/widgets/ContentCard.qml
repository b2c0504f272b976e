import QtQuick
import Quintaro.Widgets
import Quintaro.Theme
import Quintaro.Images

// The poster card of one title: the poster (15:22) with its actions, the title, an optional
// amber note and rating / year chips.
Tactile {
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

    pressedScale: 0.955
    focusRadius: 14
    Accessible.name: title
    width: cardWidth
    implicitWidth: cardWidth
    // Laid out by hand rather than by a column with spacer items: a grid makes hundreds of
    // cards, and each item less is hundreds less.
    implicitHeight: chips.visible ? chips.y + chips.height : noteText.visible ? noteText.y + noteText.height
                                                                              : titleText.y + titleText.height

    Rectangle {
        id: poster
        objectName: "poster"
        width: root.cardWidth
        height: root.posterHeight
        radius: 14
        color: AppColors.placeholder
        RoundedImage {
            id: image
            anchors.fill: parent
            radius: 14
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
        Rectangle {
            objectName: "typeBadge"
            visible: root.typeLabel.length > 0
            x: 6
            y: parent.height - 6 - height
            width: typeText.implicitWidth + 12
            height: typeText.implicitHeight + 6
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.55)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
            AppText {
                id: typeText
                anchors.centerIn: parent
                text: root.typeLabel
                font: AppTypography.body(10, { weight: 500, letterSpacing: 0.4 })
                color: Qt.rgba(1, 1, 1, 0.85)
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
    AppText {
        id: titleText
        objectName: "cardTitle"
        y: poster.height + 4
        width: root.cardWidth
        text: root.title
        font: AppTypography.head(14, { weight: 500, letterSpacing: 0 })
        lineHeightFactor: 1.375
        color: AppColors.fg
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    AppText {
        id: noteText
        objectName: "cardNote"
        visible: root.note.length > 0
        y: titleText.y + titleText.height + 2
        width: root.cardWidth
        text: root.note
        font: AppTypography.body(14, { weight: 600 })
        color: "#FBBF24"
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    Row {
        id: chips
        visible: root.ratingLabel.length > 0 || root.year > 0
        y: (noteText.visible ? noteText.y + noteText.height : titleText.y + titleText.height) + 2
        spacing: 6
        MetaChip {
            objectName: "ratingChip"
            visible: root.ratingLabel.length > 0
            glyph: Icons.solidStar
            text: root.ratingLabel
        }
        MetaChip {
            objectName: "yearChip"
            visible: root.year > 0
            text: String(root.year)
        }
    }
}
