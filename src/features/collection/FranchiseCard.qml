import QtQuick
import Qt5Compat.GraphicalEffects
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Collection

// One franchise as a wide card: a shelf of its posters fanned out over a blurred copy of the
// first, then its name and meta line (titles, years, average rating, votes) and, where the caller
// knows them, a save button and how much of it the viewer has watched. The home rail shows neither.
Tactile {
    id: root
    // FranchiseCardMetrics.cardOf: name, titleCount, titles, years, average, votes, posters.
    property var card: ({})
    property real cardWidth: 320
    // How many of its titles the viewer has watched; undefined: no progress line.
    property var watched: undefined
    property bool saved: false
    // Toggles saving; null: no save button.
    property var saveAction: null
    readonly property var percent: FranchiseCardMetrics.watchedPercent(watched, card.titles || 0)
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
                Row {
                    width: info.width
                    spacing: 8
                    AppText {
                        objectName: "franchiseName"
                        width: info.width - (saveButton.visible ? saveButton.width + 8 : 0)
                        text: root.card.name || ""
                        font: AppTypography.head(15, { weight: 500 })
                        lineHeightFactor: 1.375
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Tactile {
                        id: saveButton
                        objectName: "franchiseSave"
                        visible: typeof root.saveAction === "function"
                        width: 32
                        height: 32
                        pressedScale: 0.88
                        focusRadius: 16
                        Accessible.role: Accessible.Button
                        Accessible.name: root.saved ? "Remove from saved" : "Save franchise"
                        onTap: if (typeof root.saveAction === "function") root.saveAction()
                        Rectangle {
                            anchors.fill: parent
                            radius: 16
                            color: "transparent"
                            border.width: 1
                            border.color: AppColors.border
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            icon: root.saved ? Icons.bookmarkCheck : Icons.bookmark
                            size: 15
                            strokeWidth: 1.9
                            color: root.saved ? AppColors.brand : AppColors.muted
                        }
                    }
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
                Item {
                    objectName: "franchiseProgress"
                    visible: root.percent !== undefined && root.percent !== null
                    width: info.width
                    height: visible ? 4 + progressText.implicitHeight + 4 + 4 : 0
                    AppText {
                        id: progressText
                        y: 4
                        text: (root.watched === undefined ? "" : root.watched) + "/" + (root.card.titles || 0) + " watched"
                        color: AppColors.alpha(AppColors.muted, 0.8)
                        font: AppTypography.body(10.5, { weight: 500, letterSpacing: -0.2 })
                    }
                    AppText {
                        anchors.right: parent.right
                        y: 4
                        text: (root.percent === undefined || root.percent === null ? 0 : root.percent) + "%"
                        color: AppColors.alpha(AppColors.fg, 0.7)
                        font: AppTypography.body(10.5, { weight: 500, letterSpacing: -0.2 })
                    }
                    Rectangle {
                        y: progressText.y + progressText.implicitHeight + 4
                        width: parent.width
                        height: 4
                        radius: 999
                        color: AppColors.placeholder
                        Rectangle {
                            objectName: "franchiseProgressFill"
                            height: 4
                            radius: 999
                            width: parent.width * (root.percent === undefined || root.percent === null ? 0 : root.percent) / 100
                            color: AppColors.alpha(AppColors.fg, 0.85)
                        }
                    }
                }
            }
        }
    }
}
