import QtQuick
import Quintaro.Navigation
import Quintaro.Search

// Back and home on the left, search on the right.
Item {
    id: root
    implicitHeight: 68

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        GlassButton {
            objectName: "detailBack"
            label: "Back"
            glyph: PageIcons.chevronLeft
            onTap: {
                const navigator = Navigators.of(root)
                if (navigator)
                    navigator.maybePop()
            }
        }
        GlassButton {
            objectName: "detailHome"
            label: "Home"
            glyph: PageIcons.house
            onTap: {
                const navigator = Navigators.of(root)
                if (navigator)
                    navigator.popUntilFirst()
            }
        }
    }
    GlassButton {
        objectName: "detailSearch"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        label: "Search"
        glyph: PageIcons.magnifier
        onTap: SearchOverlayOpener.show(root)
    }
}
