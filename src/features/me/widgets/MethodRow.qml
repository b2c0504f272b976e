import QtQuick
import Quintaro.Theme

// One sign-in method: its mark, its name and state, and an action when it has one.
Item {
    id: root
    property Component leading: null
    property string title
    property string status
    // The action button, placed at the right end.
    default property alias action: actionBox.data

    // The shown action's size (a row may hide its button).
    readonly property size actionSize: {
        let w = 0, h = 0
        const children = actionBox.children
        for (let i = 0; i < children.length; ++i)
            if (children[i].visible) {
                w = Math.max(w, children[i].width)
                h = Math.max(h, children[i].height)
            }
        return Qt.size(w, h)
    }

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(26, texts.implicitHeight, actionSize.height)
    height: implicitHeight

    Loader {
        width: 26
        height: 26
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.leading
    }
    Column {
        id: texts
        x: 40
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x - (actionSize.width > 0 ? actionSize.width + 12 : 0)
        spacing: 2
        AppText {
            width: parent.width
            text: root.title
            font: AppTypography.prose(14.5, { weight: 700 })
            color: AppColors.fg
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            objectName: "methodStatus"
            width: parent.width
            text: root.status
            font: AppTypography.body(12.5)
            color: AppColors.muted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    Item {
        id: actionBox
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: root.actionSize.width
        height: root.actionSize.height
    }
}
