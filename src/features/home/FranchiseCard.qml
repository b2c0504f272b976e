import QtQuick
import Qt5Compat.GraphicalEffects
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Home

// One franchise as a wide card: a shelf of its posters fanned out over a blurred copy of the
// first, then its name and meta line (titles, years, average rating, votes).
Tactile {
    id: root
    // FranchiseCardMetrics.cardOf: name, titleCount, years, average, votes, posters.
    property var card: ({})
    property real cardWidth: 320
    readonly property var posters: card.posters || []
    readonly property real inner: cardWidth - 2
    readonly property real shelfWidth: FranchiseCardMetrics.shelfColumn(inner)
    readonly property var plan: FranchiseCardMetrics.plan(posters.length, shelfWidth - 20)

    objectName: "franchiseCard"
    width: cardWidth
    height: 132
    focusRadius: 18.4
    Accessible.name: card.name || ""

    Item {
        implicitWidth: root.cardWidth
        implicitHeight: 132
        BoxShadow {
            target: box
            cornerRadius: 18.4
            shadowColor: "#33000000"
            offsetY: 12
            blurRadius: 30
        }
        Rectangle {
            id: box
            width: root.cardWidth
            height: 132
            radius: 18.4
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            clip: true

            Item {
                id: shelf
                objectName: "franchiseShelf"
                x: 1
                y: 1
                width: root.shelfWidth
                height: 130
                clip: true
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: AppColors.placeholder }
                        GradientStop { position: 0.5; color: AppColors.card }
                        GradientStop { position: 1; color: AppColors.placeholder }
                    }
                }
                NetImage {
                    id: backdrop
                    anchors.fill: parent
                    paintedWidth: shelf.width / 2
                    url: root.posters.length > 0 ? root.posters[0] : ""
                    visible: false
                }
                // Blurred once, when the picture arrives.
                FastBlur {
                    anchors.fill: parent
                    visible: backdrop.status === Image.Ready
                    source: backdrop
                    radius: 10
                    cached: true
                    opacity: 0.4
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#47000000" }
                        GradientStop { position: 0.5; color: "#1A000000" }
                        GradientStop { position: 1; color: "#8C000000" }
                    }
                }
                Repeater {
                    model: root.posters.length > 0 ? root.plan.shown : 0
                    Item {
                        id: poster
                        required property int index
                        x: 10 + index * root.plan.step
                        y: 8
                        z: root.plan.shown - index
                        width: 70
                        height: 104
                        BoxShadow {
                            target: frame
                            cornerRadius: 8
                            shadowColor: "#66000000"
                            offsetY: 10
                            blurRadius: 22
                        }
                        RoundedImage {
                            id: frame
                            objectName: "franchisePoster"
                            width: 70
                            height: 104
                            radius: 8
                            url: root.posters[poster.index]
                        }
                        Rectangle {
                            anchors.fill: frame
                            radius: 8
                            color: "transparent"
                            border.width: 1
                            border.color: "#99000000"
                        }
                    }
                }
            }
            Column {
                id: info
                x: shelf.x + shelf.width + 12
                width: root.cardWidth - x - 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                AppText {
                    objectName: "franchiseName"
                    width: info.width
                    text: root.card.name || ""
                    font: AppTypography.head(15, { weight: 500 })
                    lineHeightFactor: 1.375
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Flow {
                    objectName: "franchiseMeta"
                    width: info.width
                    spacing: 8
                    Repeater {
                        model: [
                            { text: root.card.titleCount || "", dot: false, star: false },
                            { text: root.card.years || "", dot: true, star: false },
                            { text: root.card.average || "", dot: true, star: true },
                            { text: root.card.votes || "", dot: true, star: false }
                        ].filter(item => item.text.length > 0)
                        Row {
                            required property var modelData
                            height: metaText.implicitHeight
                            spacing: 0
                            Rectangle {
                                visible: parent.modelData.dot
                                anchors.verticalCenter: parent.verticalCenter
                                width: 4
                                height: 4
                                radius: 2
                                color: AppColors.alpha(AppColors.muted, 0.35)
                            }
                            Item { visible: parent.modelData.dot; width: 8; height: 1 }
                            SolidIcon {
                                visible: parent.modelData.star
                                anchors.verticalCenter: parent.verticalCenter
                                icon: Icons.solidStar
                                size: 12
                                color: "#FBBF24"
                            }
                            Item { visible: parent.modelData.star; width: 5; height: 1 }
                            AppText {
                                id: metaText
                                text: parent.modelData.text
                                color: parent.modelData.star ? "#FBBF24" : AppColors.muted
                                font: AppTypography.body(11)
                            }
                        }
                    }
                }
            }
        }
    }
}
