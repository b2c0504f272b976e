import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets

// A shared title: a small poster when the service gave a web address for one, the title, a line
// of meta and a short description. Opens the title's page when it names a catalogue title.
Tactile {
    id: root
    objectName: "chatShareCard"
    property var ref: ({})
    property bool mine: false
    readonly property bool openable: ref.openable === true
    readonly property color textColor: mine ? AppColors.primaryFg : AppColors.fg

    implicitHeight: Math.max(poster.visible ? 69 : 0, texts.height) + 16
    focusRadius: 10
    enabled: openable
    Accessible.name: ref.title ?? "Shared"
    onTap: PageOpeners.openTitle(root, ref.id, ref.title ?? "")

    // Lays the texts out now rather than at the next frame (see ChatBubble.settle).
    function settle() { texts.forceLayout() }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.mine ? AppColors.alpha("#000000", 0.18) : AppColors.control
    }
    Item {
        id: poster
        objectName: "chatSharePoster"
        x: 8
        y: 8
        width: 46
        height: 69
        visible: (root.ref.poster ?? "").length > 0
        Rectangle { anchors.fill: parent; radius: 6; color: AppColors.placeholder }
        RoundedImage {
            anchors.fill: parent
            radius: 6
            url: poster.visible ? root.ref.poster : ""
            paintedWidth: 46
            exactWidth: Math.round(Screen.devicePixelRatio * 46)
        }
    }
    Column {
        id: texts
        x: poster.visible ? poster.x + poster.width + 10 : 12
        y: 8
        width: root.width - x - 12
        spacing: 2
        AppText {
            width: parent.width
            text: root.ref.title ?? "Shared"
            font: AppTypography.body(14, { weight: 600 })
            color: root.textColor
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        AppText {
            width: parent.width
            visible: text.length > 0
            text: root.ref.line ?? ""
            font: AppTypography.body(12)
            color: root.textColor
            opacity: 0.75
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        AppText {
            width: parent.width
            visible: text.length > 0
            text: root.ref.description ?? ""
            font: AppTypography.body(12)
            color: root.textColor
            opacity: 0.75
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
