import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// The add-titles sheet of the wide layout: a centred dialog at most 460 wide and 620 high that
// a tap outside does not close.
Popup {
    id: dialog
    objectName: "addTitlesDialog"
    property AddTitlesController controller
    property var result: undefined

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    width: parent ? Math.min(460, parent.width - 48) : 460
    height: parent ? Math.min(620, parent.height - 48, Math.max(body.naturalHeight, 200)) : 620
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    T.Overlay.modal: Rectangle { color: AppColors.alpha("#000000", 0.55) }
    background: Rectangle {
        radius: 24
        color: AppColors.sheet
        border.width: 1
        border.color: AppColors.border
    }

    onOpened: body.focusSearch()

    contentItem: Item {
        clip: true
        AddTitlesBody {
            id: body
            anchors.fill: parent
            anchors.topMargin: 6
            controller: dialog.controller
            dialog: true
            onCloseTapped: dialog.close()
        }
    }
}
