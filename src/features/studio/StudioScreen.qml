import QtQuick
import Quintaro.Collection
import Quintaro.Content.Sections
import Quintaro.Images
import Quintaro.Studio
import Quintaro.Theme
import Quintaro.Widgets

// One production studio: its logo on a white card (or its name), the name with a share button,
// the "STUDIO" badge and its description, over all its titles as a collection page.
Item {
    id: root
    objectName: "StudioScreen"
    property real studioId: 0
    property string title
    property string photo

    readonly property StudioController studio: studio

    StudioController {
        id: studio
        studioId: root.studioId
        title: root.title
        photo: root.photo
    }

    CollectionScreen {
        anchors.fill: parent
        title: "Titles"
        showFilters: true
        showWatchStatus: false
        layout: "standard"
        showCount: true
        allowListView: true
        numbered: true
        header: studioHeader
        fetch: ({ kind: "studio", source: studio })
    }

    Component {
        id: studioHeader
        // The collection page sizes its header to the page: the column keeps the margins inside.
        Item {
            width: root.width
            implicitHeight: headerColumn.implicitHeight
            height: implicitHeight
            Column {
                id: headerColumn
                objectName: "studioHeader"
                x: 16
                width: root.width - 32
                topPadding: 16
                spacing: 10

                Item {
                    objectName: "studioWordmark"
                    width: parent.width
                    height: 64
                    AppText {
                        objectName: "studioWordmarkName"
                        visible: studio.shownLogo.length === 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        text: studio.shownName
                        textFormat: Text.PlainText
                        font: AppTypography.head(22, { weight: 600 })
                        color: AppColors.muted
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        objectName: "studioLogoCard"
                        visible: studio.shownLogo.length > 0
                        anchors.fill: parent
                        radius: 14
                        color: "white"
                        NetImage {
                            id: logo
                            objectName: "studioPageLogo"
                            x: 14
                            y: 10
                            width: parent.width - 28
                            height: parent.height - 20
                            url: studio.shownLogo
                            paintedWidth: 640
                            fillMode: Image.PreserveAspectFit
                            horizontalAlignment: Image.AlignLeft
                            visible: status === Image.Ready
                        }
                        AppText {
                            objectName: "studioLogoFallback"
                            visible: logo.status === Image.Error
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 28
                            text: studio.shownName
                            textFormat: Text.PlainText
                            font: AppTypography.head(20, { weight: 600 })
                            color: "#6B6B6B"
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                }

                Item {
                    width: parent.width
                    height: Math.max(nameText.implicitHeight, 36)
                    AppText {
                        id: nameText
                        objectName: "studioPageName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 48)
                        text: studio.shownName
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: AppTypography.head(24, { weight: 600, letterSpacing: -0.5 })
                        color: AppColors.fg
                    }
                    Tactile {
                        objectName: "studioShare"
                        x: nameText.width + 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        focusRadius: 18
                        Accessible.name: "Share"
                        onTap: if (studio.shareLink.length > 0)
                                   ShareSheetOpener.show(root, studio.shownName, studio.shareLink)
                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: AppColors.control
                            border.width: 1
                            border.color: AppColors.border
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            icon: SectionIcons.share
                            size: 17
                            color: AppColors.fg
                        }
                    }
                }
                Rectangle {
                    objectName: "studioBadge"
                    width: badgeText.implicitWidth + 16
                    height: 22
                    radius: 6
                    color: AppColors.control
                    border.width: 1
                    border.color: AppColors.border
                    AppText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: "STUDIO"
                        font: AppTypography.body(10.5, { weight: 700, letterSpacing: 0.8 })
                        color: AppColors.muted
                    }
                }
                AppText {
                    objectName: "studioBio"
                    visible: studio.bio.length > 0
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: studio.bio
                    font: AppTypography.prose(14)
                    lineHeightFactor: 1.5
                    color: AppColors.muted
                }
            }
        }
    }
}
