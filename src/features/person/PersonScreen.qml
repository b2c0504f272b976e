import QtQuick
import Quintaro.Collection
import Quintaro.Content.Sections
import Quintaro.Images
import Quintaro.Person
import Quintaro.Theme
import Quintaro.Widgets

// One actor or crew member: a round portrait (which flies in from the credits), the name with a
// share button, birth date and age, the opener's role, the biography, and the person's titles
// as a full collection page under "Known For".
Item {
    id: root
    objectName: "PersonScreen"
    property real personId: 0
    property string name
    property string photo
    property var roles: []
    property string heroScope
    property bool bioExpanded: false

    readonly property PersonController person: person

    PersonController {
        id: person
        personId: root.personId
        name: root.name
        photo: root.photo
        roles: root.roles
    }

    CollectionScreen {
        id: collection
        anchors.fill: parent
        title: "Known For"
        showFilters: true
        showWatchStatus: false
        layout: "standard"
        showCount: true
        allowListView: true
        numbered: true
        header: personHeader
        fetch: ({ kind: "person", source: person })
    }

    Component {
        id: personHeader
        Item {
            objectName: "personHeader"
            width: root.width
            implicitHeight: Math.max(portrait.height, column.implicitHeight) + 16
            height: implicitHeight

            PersonHero {
                id: portrait
                objectName: "personPortrait"
                x: 16
                y: 16
                width: 96
                height: 96
                scope: root.heroScope
                personId: root.heroScope.length > 0 ? root.personId : undefined
                radius: 48
                photoUrl: person.shownImage
                initial: person.initial
                Rectangle { anchors.fill: parent; color: AppColors.placeholder }
                AppText {
                    objectName: "personPageInitial"
                    anchors.centerIn: parent
                    visible: person.shownImage.length === 0 || picture.status === Image.Error
                    text: person.initial
                    font: AppTypography.head(34, { weight: 600 })
                    color: AppColors.muted
                }
                NetImage {
                    id: picture
                    objectName: "personPagePhoto"
                    anchors.fill: parent
                    bucketWidth: 200
                    url: person.shownImage
                    visible: status === Image.Ready
                }
            }

            Column {
                id: column
                x: portrait.x + portrait.width + 16
                y: 16
                width: root.width - x - 16
                spacing: 8

                Item {
                    width: parent.width
                    height: Math.max(nameText.implicitHeight, 36)
                    AppText {
                        id: nameText
                        objectName: "personPageName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 48)
                        text: person.shownName
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: AppTypography.head(24, { weight: 600, letterSpacing: -0.5 })
                        color: AppColors.fg
                    }
                    Tactile {
                        objectName: "personShare"
                        x: nameText.width + 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        focusRadius: 18
                        Accessible.name: "Share"
                        onTap: if (person.shareLink.length > 0)
                                   ShareSheetOpener.show(root, person.shownName, person.shareLink)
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
                AppText {
                    objectName: "personMeta"
                    visible: person.metaLine.length > 0
                    width: parent.width
                    text: person.metaLine
                    font: AppTypography.body(13, { weight: 500 })
                    color: AppColors.muted
                }
                Flow {
                    objectName: "personRoles"
                    visible: person.shownRoles.length > 0
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: person.shownRoles
                        Rectangle {
                            required property string modelData
                            width: roleText.implicitWidth + 20
                            height: 26
                            radius: 13
                            color: AppColors.control
                            border.width: 1
                            border.color: AppColors.border
                            AppText {
                                id: roleText
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                font: AppTypography.body(11, { weight: 700, letterSpacing: 0.6 })
                                color: AppColors.fg
                            }
                        }
                    }
                }
                AppText {
                    objectName: "personBio"
                    visible: person.bio.length > 0
                    width: parent.width
                    // Plain text: a biography written with markup shows its tags and fetches nothing.
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: person.bioIsLong && !root.bioExpanded ? person.collapsedBio : person.bio
                    font: AppTypography.prose(14)
                    lineHeightFactor: 1.5
                    color: AppColors.fg
                }
                Tactile {
                    objectName: "personBioToggle"
                    visible: person.bioIsLong
                    width: toggleText.implicitWidth + 8
                    height: toggleText.implicitHeight + 6
                    focusRadius: 6
                    Accessible.name: toggleText.text
                    onTap: root.bioExpanded = !root.bioExpanded
                    AppText {
                        id: toggleText
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.bioExpanded ? "Show less" : "Read More"
                        font: AppTypography.body(13, { weight: 600 })
                        color: AppColors.accent
                    }
                }
            }
        }
    }
}
