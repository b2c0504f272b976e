import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation

// Stand-in for the title-collection screen until it lands: it records what it was opened with.
Item {
    id: root
    objectName: "CollectionScreen"
    property string title
    property bool filters: false
    property bool watchStatusBar: false
    property string layout: "standard"
    property bool countLabel: false
    property bool listToggle: false
    property bool rowNumbers: false
    // What it lists: {kind, ...} as the opener describes it.
    property var fetch: ({})

    Tactile {
        objectName: "collectionBack"
        x: 16
        y: 12
        width: 96
        height: 40
        onTap: {
            const navigator = Navigator.of(root)
            if (navigator)
                navigator.maybePop()
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppColors.control
            AppText { anchors.centerIn: parent; text: "Back"; font: AppTypography.body(13.5, { weight: 600 }) }
        }
    }
    AppText {
        anchors.centerIn: parent
        text: root.title
        font: AppTypography.head(22)
    }
}
