import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// One title of the search answer: the poster, the title, its type, year and rating; open, the
// plot and its actions (Stream, Download, See more; Open franchise for a franchise).
Column {
    id: root
    required property int index
    required property string title
    required property string typeLabel
    required property int year
    required property string rating
    required property string plot
    required property string posterUrl
    required property bool isFranchise
    required property bool streaming
    property bool expanded: false
    // The row's first control for the keyboard, and the list's handling of Tab leaving the row:
    // step(row, forward) answers true when it moved the focus itself.
    readonly property Item firstStop: summary
    property var step: null

    function tabbed(event, forward) {
        event.accepted = root.step ? root.step(root, forward) : false
    }

    signal toggled()
    signal opened()
    signal streamRequested()
    signal downloadRequested()

    objectName: "searchResult_" + index
    width: parent ? parent.width : 0

    Tactile {
        id: summary
        objectName: "searchResultSummary"
        width: root.width
        height: box.implicitHeight
        pressedScale: 0.99
        focusRadius: 12
        Accessible.name: root.title
        onTap: root.toggled()
        Keys.onTabPressed: (event) => root.tabbed(event, !(event.modifiers & Qt.ShiftModifier))
        Keys.onBacktabPressed: (event) => root.tabbed(event, false)
        Rectangle {
            id: box
            width: summary.width
            implicitHeight: Math.max(poster.height, info.implicitHeight) + 20
            radius: 12
            color: root.expanded ? AppColors.alpha(AppColors.bg, 0.4) : "transparent"
            border.width: 1
            border.color: root.expanded ? AppColors.alpha(AppColors.border, 0.7) : "transparent"
            Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 150 } }
            Behavior on border.color { enabled: !Motion.animationsOff; ColorAnimation { duration: 150 } }

            CornerCutPoster {
                id: poster
                x: 10
                y: 10
                url: root.posterUrl
            }
            Column {
                id: info
                x: 86
                y: 10
                width: box.width - 96
                spacing: 4
                Item {
                    width: info.width
                    height: Math.max(titleText.implicitHeight, 32)
                    AppText {
                        id: titleText
                        objectName: "searchResultTitle"
                        anchors.left: parent.left
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        text: root.title
                        font: AppTypography.head(14, { letterSpacing: -0.3 })
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    Tactile {
                        id: chevron
                        objectName: "searchResultChevron"
                        anchors.right: parent.right
                        width: 32
                        height: 32
                        focusRadius: 8
                        Accessible.name: root.expanded ? "Collapse" : "Expand"
                        onTap: root.toggled()
                        Keys.onTabPressed: (event) => root.tabbed(event, !(event.modifiers & Qt.ShiftModifier))
                        Keys.onBacktabPressed: (event) => root.tabbed(event, false)
                        Item {
                            anchors.fill: parent
                            AppIcon {
                                anchors.right: parent.right
                                anchors.top: parent.top
                                icon: SearchIcons.chevronDown
                                size: 16
                                strokeWidth: 1.8
                                color: AppColors.muted
                                rotation: root.expanded ? 180 : 0
                                Behavior on rotation { enabled: !Motion.animationsOff; NumberAnimation { duration: 180 } }
                            }
                        }
                    }
                }
                Flow {
                    width: info.width
                    spacing: 6
                    Rectangle {
                        id: typePill
                        objectName: "searchResultType"
                        width: typeText.implicitWidth + 16
                        height: typeText.implicitHeight + 4
                        radius: height / 2
                        color: AppColors.alpha(AppColors.placeholder, 0.5)
                        border.width: 1
                        border.color: AppColors.alpha(AppColors.border, 0.7)
                        AppText {
                            id: typeText
                            anchors.centerIn: parent
                            text: root.typeLabel
                            color: AppColors.muted
                            font: AppTypography.body(11, { weight: 500, letterSpacing: -0.2 })
                        }
                    }
                    Item {
                        width: metaRow.implicitWidth
                        height: typePill.height
                        Row {
                            id: metaRow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(root.year)
                                color: AppColors.muted
                                font: AppTypography.body(12, { weight: 500, letterSpacing: -0.2 })
                            }
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                SolidIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: Icons.solidStar
                                    size: 12
                                    color: "#FBBF24"
                                }
                                AppText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.rating
                                    color: AppColors.muted
                                    font: AppTypography.body(12, { weight: 500, letterSpacing: -0.2 })
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Loader {
        active: root.expanded
        visible: active
        width: root.width
        sourceComponent: Column {
            objectName: "searchResultExpanded"
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            spacing: 12
            AppText {
                objectName: "searchResultPlot"
                width: root.width - 24
                text: root.plot
                color: AppColors.muted
                font: AppTypography.head(14, { weight: 400, letterSpacing: 0 })
                lineHeightFactor: 1.625
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Flow {
                width: root.width - 24
                spacing: 8
                SearchActionButton {
                    objectName: "searchStream"
                    visible: !root.isFranchise
                    busy: root.streaming
                    glyph: Icons.playCircle
                    label: root.streaming ? "Loading" : "Stream"
                    fill: AppColors.accent
                    textColor: AppColors.bg
                    weight: 600
                    onTap: root.streamRequested()
                    Keys.onTabPressed: (event) => root.tabbed(event, !(event.modifiers & Qt.ShiftModifier))
                    Keys.onBacktabPressed: (event) => root.tabbed(event, false)
                }
                SearchActionButton {
                    objectName: "searchDownload"
                    visible: !root.isFranchise
                    glyph: Icons.downloadTray
                    label: "Download"
                    fill: AppColors.fg
                    textColor: AppColors.bg
                    onTap: root.downloadRequested()
                    Keys.onTabPressed: (event) => root.tabbed(event, !(event.modifiers & Qt.ShiftModifier))
                    Keys.onBacktabPressed: (event) => root.tabbed(event, false)
                }
                SearchActionButton {
                    objectName: "searchSeeMore"
                    visible: !root.isFranchise
                    glyph: SearchIcons.listSquare
                    label: "See more"
                    fill: "#66A3A3A3"
                    textColor: AppColors.fg
                    onTap: root.opened()
                    Keys.onTabPressed: (event) => root.tabbed(event, !(event.modifiers & Qt.ShiftModifier))
                    Keys.onBacktabPressed: (event) => root.tabbed(event, false)
                }
                SearchActionButton {
                    objectName: "searchOpenFranchise"
                    visible: root.isFranchise
                    glyph: SearchIcons.folder
                    label: "Open franchise"
                    fill: AppColors.accent
                    textColor: AppColors.bg
                    weight: 600
                    onTap: root.opened()
                    Keys.onTabPressed: (event) => root.tabbed(event, !(event.modifiers & Qt.ShiftModifier))
                    Keys.onBacktabPressed: (event) => root.tabbed(event, false)
                }
            }
        }
    }
}
