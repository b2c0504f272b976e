import QtQuick
import Quintaro.Widgets

// The import card at the top of the Settings tab.
Item {
    id: root
    objectName: "importSection"
    implicitHeight: 0
}
