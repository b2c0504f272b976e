import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Collection
import Quintaro.Widgets

// The add-titles sheet of the narrow layout: 85 % of the window high, closed only by its close
// button, Esc or going back (neither the barrier nor a drag closes it).
BottomSheet {
    id: sheet
    objectName: "addTitlesSheet"
    property AddTitlesController controller

    heightFraction: 0.85
    bodyHeight: parent ? parent.height : 0
    closePolicy: Popup.CloseOnEscape
    handleName: "addTitlesHandle"

    // A drag springs back: changes are confirmed one by one, so the sheet closes on purpose only.
    function dragEnded(distance) {}

    onOpened: body.focusSearch()

    AddTitlesBody {
        id: body
        anchors.fill: parent
        controller: sheet.controller
        onCloseTapped: sheet.close()
    }
}
