import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Shell
import Quintaro.Navigation

// The root navigator's home: the four tabs, laid out with the sidebar and an inner navigator from
// 900 logical pixels up, and with a floating dock below that.
Item {
    id: shell
    objectName: "appShell"
    readonly property alias controller: shellController
    readonly property bool wide: shellController.wide

    // Over the shell, the back action pops the inner navigator's pages before the shell itself.
    PopGuard.allowed: !shellController.wide || shellController.depth < 2

    ShellController {
        id: shellController
        view: shell
        wide: DesktopShell.wideFor(shell.Window.width)
        // By file: a screen's types are compiled when it first opens, not before the first frame.
        libraryScreens: ({ browse: "qrc:/Quintaro/Browse/BrowseScreen.qml",
                           circles: "qrc:/Quintaro/Circle/CirclesScreen.qml",
                           downloads: "qrc:/Quintaro/Download/DownloadsScreen.qml",
                           signin: "qrc:/Quintaro/Auth/LoginScreen.qml" })
    }

    Loader {
        id: wideLayout
        anchors.fill: parent
        active: shellController.wide
        sourceComponent: WideLayout {
            controller: shellController
        }
    }

    Item {
        id: narrowLayout
        anchors.fill: parent
        visible: !shellController.wide

        Item {
            id: narrowBody
            objectName: "narrowBody"
            anchors.fill: parent
        }
        // Made only while the layout is narrow: the wide layout never shows it.
        Loader {
            id: dock
            active: !shellController.wide
            visible: active
            width: parent.width
            anchors.bottom: parent.bottom
            sourceComponent: Dock {
                objectName: "dock"
                controller: shellController
            }
        }
    }

    // One tab stack for both layouts: it moves between them, so the tabs keep their state when
    // the window crosses 900 pixels.
    TabStack {
        id: tabs
        controller: shellController
        parent: shellController.wide && wideLayout.item ? wideLayout.item.tabHost : narrowBody
        anchors.fill: parent
    }
}
