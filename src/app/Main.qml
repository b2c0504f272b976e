import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Navigation
import Quintaro.App
import Quintaro.Shell

// QuintaroApp: the root view. It owns nothing but configuration: the window, the root navigator
// with the shell as its home, the layout it publishes, and the two desktop shortcuts.
Window {
    id: app
    objectName: "quintaroApp"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Quintaro"
    color: AppColors.bg

    readonly property alias rootNavigator: rootStack.navigator

    Binding {
        target: DesktopShell
        property: "wide"
        value: DesktopShell.wideFor(app.width)
    }

    NavigatorStack {
        id: rootStack
        objectName: "rootNavigator"
        anchors.fill: parent
        initialItem: AppShell {}
    }

    // Esc and Ctrl+F work while the shell holds their handlers (the wide layout); otherwise the
    // keys reach whatever else takes them.
    Shortcut {
        sequences: ["Esc"]
        context: Qt.WindowShortcut
        autoRepeat: true
        enabled: DesktopShortcuts.escapeEnabled
        onActivated: DesktopShortcuts.escape()
    }
    Shortcut {
        sequences: ["Ctrl+F"]
        context: Qt.WindowShortcut
        autoRepeat: true
        enabled: DesktopShortcuts.searchEnabled
        onActivated: DesktopShortcuts.search()
    }

    // The pointer's back button; every other button passes through to the views below.
    MouseArea {
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.BackButton
        onClicked: {
            const shell = rootStack.get(0)
            if (shell && shell.controller)
                shell.controller.platformBack()
        }
    }

    // The desktop's accessibility settings, as it reports them and whenever they change.
    AppearanceFollower {}

    Component.onCompleted: AppKeys.attach(rootStack.navigator, T.Overlay.overlay)
}
