import QtQuick
import QtQuick.Controls.Basic as Basic

// The program's one tooltip. Its text is always plain: a name from the service (an account's
// name, a title) shows as written and is never read as markup, so nothing in it is fetched or
// followed.
Basic.ToolTip {
    id: root
    delay: 400
    contentItem: Text {
        objectName: "appToolTipText"
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        wrapMode: Text.Wrap
        color: root.palette.toolTipText
    }
}
