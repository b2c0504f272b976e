import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Home

// One ranked card of the narrow home page's trending row: a 16:10 backdrop in a framed card,
// the big rank numeral, the title, its rating and year, and the poster buttons.
Tactile {
    id: root
    objectName: "trendingCard"
    property int rank: 1
    property string title
    property real rating: 0
    property int year: 0
    // The backdrop, else the poster.
    property string image
    property var contentId: 0
    property string contentType
    property real cardWidth: 300

    readonly property real pictureWidth: cardWidth - 18
    // Asked of the CDN and decoded at the picture's physical width.
    readonly property int decodeWidth: TrendingCardMetrics.decodeWidth(cardWidth, Screen.devicePixelRatio)
    readonly property string imageUrl: TrendingCardMetrics.imageUrl(image, cardWidth, Screen.devicePixelRatio)

    width: cardWidth
    height: TrendingCardMetrics.height(cardWidth)
    focusRadius: 26
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 26
        color: AppColors.card
        border.width: 1
        border.color: AppColors.alpha(AppColors.fg, 0.12)
    }
    Item {
        id: picture
        objectName: "trendingPicture"
        x: 9
        y: 9
        width: root.pictureWidth
        height: root.pictureWidth * 10 / 16

        // Each layer cuts its own rounded corners: no offscreen layer or mask pass per card.
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: AppColors.placeholder
        }
        RoundedImage {
            id: art
            objectName: "trendingImage"
            anchors.fill: parent
            radius: 18
            url: root.imageUrl
            exactWidth: root.decodeWidth
        }
        AppIcon {
            objectName: "trendingImageFailed"
            anchors.centerIn: parent
            visible: art.failed
            icon: Icons.imageFrame
            size: 26
            color: AppColors.muted
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#00000000" }
                GradientStop { position: 0.55; color: "#40000000" }
                GradientStop { position: 1.0; color: "#CC000000" }
            }
        }
        PosterActions {
            anchors.fill: parent
            contentId: root.contentId
            contentType: root.contentType
            title: root.title
            posterUrl: root.image
            buttonSize: 28
            iconSize: 20
            playSize: 28
            playIconSize: 20
            inset: 8
            gap: 5
            showPlay: false
        }
        Row {
            id: caption
            x: 14
            y: picture.height - 10 - height
            width: picture.width - 28
            spacing: 10
            Item {
                objectName: "trendingRank"
                width: numeral.numeralWidth
                height: numeral.numeralHeight
                anchors.bottom: parent.bottom
                RankNumeral {
                    id: numeral
                    objectName: "rankNumeral"
                    x: -pad
                    y: -pad
                    width: implicitWidth
                    height: implicitHeight
                    rank: root.rank
                    size: 54
                }
            }
            Column {
                anchors.bottom: parent.bottom
                width: caption.width - numeral.numeralWidth - caption.spacing
                spacing: 5
                AppText {
                    objectName: "trendingTitle"
                    width: parent.width
                    text: root.title
                    font: AppTypography.head(16, { letterSpacing: 0 })
                    lineHeightFactor: 1.15
                    color: "white"
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 4
                    SolidIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Icons.solidStar
                        size: 12
                        color: "#FFFCD34D"
                    }
                    AppText {
                        objectName: "trendingRating"
                        text: TrendingCardMetrics.rating(root.rating, root.year)
                        font: AppTypography.body(14, { weight: 500 })
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                }
            }
        }
    }
}
