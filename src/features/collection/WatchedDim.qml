import QtQuick
import Qt5Compat.GraphicalEffects

// Draws its child grey and faint while the title is watched. The desaturating layer is made
// only for watched cells; the others draw as they are.
Item {
    id: root
    property bool watched: false
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: watched ? 0.35 : 1
    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }

    Item {
        id: holder
        objectName: "watchedDimHolder"
        anchors.fill: parent
        layer.enabled: root.watched
        layer.effect: Desaturate { desaturation: 1.0 }
    }
}
