import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Content.Sections

// One person of the people grid: a square portrait (or the initial), the name and the role.
PressSurface {
    id: root
    property var person
    property real cellWidth: 140
    property string heroScope
    readonly property bool openable: person.personId !== undefined && person.personId !== null

    width: cellWidth
    implicitHeight: column.implicitHeight
    height: implicitHeight
    pressedScale: openable ? 0.97 : 1
    onTap: if (openable) CreditOpeners.openPerson(root, person, heroScope)
    Accessible.role: Accessible.Button
    Accessible.name: person.name || ""
    Accessible.onPressAction: root.tap()

    Column {
        id: column
        width: parent.width
        spacing: 8
        PersonHero {
            width: root.cellWidth
            height: root.cellWidth
            scope: root.heroScope
            personId: root.person.personId
            radius: 24
            photoUrl: root.person.photo || ""
            initial: root.person.initial || ""
            // The fill and the picture cut their own corners.
            masked: false
            Rectangle {
                anchors.fill: parent
                radius: 24
                color: AppColors.placeholder
                visible: portrait.status !== Image.Ready
            }
            AppText {
                objectName: "personInitial"
                anchors.centerIn: parent
                visible: !root.person.photo || portrait.status === Image.Error
                text: root.person.initial
                font: AppTypography.head(root.cellWidth * 0.3, { weight: 600 })
                color: AppColors.muted
            }
            NetImage {
                id: portrait
                objectName: "personPhoto"
                anchors.fill: parent
                // The 200-pixel rendition at every cell width: the person page's portrait is the
                // same picture, already in the cache when the card flies into it.
                bucketWidth: 200
                url: root.person.photo || ""
                // Drawn by the rounded picture below.
                visible: false
            }
            RoundedPicture {
                anchors.fill: parent
                source: portrait
                radius: 24
                visible: portrait.status === Image.Ready
            }
        }
        AppText {
            objectName: "personName"
            width: parent.width
            text: root.person.name
            font: AppTypography.body(13.5, { weight: 600 })
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        AppText {
            width: parent.width
            text: root.person.roleLabel
            font: AppTypography.body(12.5)
            color: AppColors.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
