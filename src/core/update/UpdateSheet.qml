import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Update

// The update card in a modal bottom sheet whose height follows the card. It closes when the
// card is done, on Esc, on a press outside, or when dragged down by more than a quarter of its
// height.
BottomSheet {
    id: sheet
    objectName: "updateSheet"
    property var info

    maxWidth: 640
    heightFraction: 1
    dragAnywhere: true
    handleName: "updateSheetHandle"
    focus: false
    bodyHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width

        Item { width: 1; height: 8 }
        UpdateCard {
            x: 20
            width: parent.width - 40
            info: sheet.info
            inBanner: false
            onClosed: sheet.close()
        }
        Item { width: 1; height: 24 }
    }
}
