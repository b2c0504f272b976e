import QtQuick
import Quintaro.Widgets
import Quintaro.Me.SettingsTab

// A pill with the label of the chosen code that opens the app's menu of the options beside
// itself. A choice is handed on even when it is the one shown; a dismissed menu changes nothing.
SelectPill {
    id: root
    property string value
    property var options: []
    signal picked(string code)

    maxWidth: 190
    label: SelectOptions.labelOf(options, value)
    onTap: {
        if (!root.visible || root.width <= 0 || root.height <= 0)
            return
        LiquidMenu.show(root, root, root.options, root.value, {}, code => {
            if (code !== undefined && code !== null)
                root.picked(String(code))
        })
    }
}
