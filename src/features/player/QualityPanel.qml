import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// "Quality": the copies of what plays, one row per picture height (the playing copy's row
// marked), the copies of a height under its row when expanded, and the report that the file
// will not play. The rows come from the screen; the panel keeps only which heights are open.
PlayerPanel {
    id: panel
    objectName: "qualityPanel"
    title: "Quality"
    property var controller
    // Keys of the expanded heights ("1080P", "OTHER"); every opening starts collapsed.
    property var expanded: []
    readonly property var rows: controller ? controller.qualityRows(expanded) : []
    signal picked(int index)
    signal reported()

    function toggle(key) {
        const open = panel.expanded.slice()
        const at = open.indexOf(key)
        if (at >= 0)
            open.splice(at, 1)
        else
            open.push(key)
        panel.expanded = open
    }

    readonly property var chevronDown: [
        ["path", { d: "M6 9C6 9 10.42 15 12 15C13.58 15 18 9 18 9", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]

    component Badge: Rectangle {
        property string text
        height: 18
        width: badgeText.implicitWidth + 12
        radius: 9
        color: AppColors.alpha(AppColors.fg, 0.1)
        AppText {
            id: badgeText
            anchors.centerIn: parent
            text: parent.text
            font: AppTypography.body(10, { weight: 600 })
            color: AppColors.sheetFg
        }
    }

    Flickable {
        id: flick
        width: parent.width
        height: Math.min(inner.implicitHeight, Math.max(160, (panel.Window.height || 800) - 160))
        contentHeight: inner.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: inner
            width: flick.width
            spacing: 4

            Repeater {
                model: panel.rows
                Column {
                    id: tier
                    required property var modelData
                    width: inner.width
                    spacing: 2

                    // One picture height: the copy it stands for, and the chevron of its copies.
                    Tactile {
                        objectName: "qualityTier_" + tier.modelData.key
                        width: parent.width
                        height: 56
                        pressedScale: 0.98
                        onTap: panel.picked(tier.modelData.index)

                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: tier.modelData.selected ? AppColors.alpha(AppColors.brand, 0.14) : "transparent"
                            border.width: 1
                            border.color: tier.modelData.selected ? AppColors.alpha(AppColors.brand, 0.45) : "transparent"
                            Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
                            Behavior on border.color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
                            clip: true
                            Rectangle {
                                objectName: "qualityTierBar"
                                visible: tier.modelData.selected
                                width: 3
                                height: parent.height - 16
                                x: 0
                                anchors.verticalCenter: parent.verticalCenter
                                radius: 1.5
                                color: AppColors.brand
                            }
                        }
                        Column {
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - x - (chevron.visible ? 48 : 12)
                            spacing: 2
                            AppText {
                                objectName: "qualityTierLabel"
                                width: parent.width
                                text: tier.modelData.label
                                elide: Text.ElideRight
                                font: AppTypography.head(16, { weight: 700 })
                                color: AppColors.sheetFg
                            }
                            AppText {
                                objectName: "qualityTierDetail"
                                width: parent.width
                                visible: text !== ""
                                text: tier.modelData.detail
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: AppTypography.body(12)
                                color: AppColors.muted
                            }
                        }
                        Tactile {
                            id: chevron
                            objectName: "qualityChevron_" + tier.modelData.key
                            visible: tier.modelData.canToggle
                            width: 44
                            height: 44
                            anchors.right: parent.right
                            anchors.rightMargin: 2
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.name: tier.modelData.expanded ? "Hide copies" : "Show copies"
                            onTap: panel.toggle(tier.modelData.key)
                            AppIcon {
                                anchors.centerIn: parent
                                icon: panel.chevronDown
                                size: 20
                                color: AppColors.sheetFg
                                rotation: tier.modelData.expanded ? 180 : 0
                                Behavior on rotation { enabled: !Motion.animationsOff; NumberAnimation { duration: 180 } }
                            }
                        }
                    }

                    // The copies of that height, indented under it.
                    Repeater {
                        model: tier.modelData.alternates
                        Tactile {
                            id: alternate
                            required property var modelData
                            objectName: "qualityCopy_" + modelData.fileKey
                            x: 20
                            width: tier.width - 20
                            height: 50
                            pressedScale: 0.98
                            onTap: panel.picked(modelData.index)
                            Rectangle {
                                anchors.fill: parent
                                radius: 10
                                color: alternate.modelData.selected ? AppColors.alpha(AppColors.fg, 0.1) : "transparent"
                                border.width: 1
                                border.color: alternate.modelData.selected ? AppColors.alpha(AppColors.fg, 0.2) : "transparent"
                            }
                            Column {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 36
                                spacing: 3
                                Row {
                                    spacing: 6
                                    width: parent.width
                                    clip: true
                                    AppText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: alternate.modelData.headline
                                        font: AppTypography.body(13, { weight: 600 })
                                        color: AppColors.sheetFg
                                    }
                                    Repeater {
                                        model: alternate.modelData.badges
                                        Badge {
                                            required property string modelData
                                            objectName: "qualityBadge"
                                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                            text: modelData
                                        }
                                    }
                                }
                                AppText {
                                    width: parent.width
                                    visible: text !== ""
                                    text: alternate.modelData.detail
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: AppTypography.body(11)
                                    color: AppColors.muted
                                }
                            }
                            Rectangle {
                                objectName: "qualityCopyDot"
                                visible: alternate.modelData.selected
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6; height: 6; radius: 3
                                color: AppColors.brand
                            }
                        }
                    }
                }
            }

            AppText {
                width: parent.width
                topPadding: 10
                bottomPadding: 4
                text: "REPORT"
                font: AppTypography.body(11, { weight: 700 })
                color: AppColors.muted
            }
            PickerRow {
                objectName: "qualityReport"
                label: "This file won't play"
                onTapped: panel.reported()
            }
        }
    }
}
