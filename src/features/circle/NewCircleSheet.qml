import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// Names a new circle: the field (Enter creates), the one error text, and "Create", dim and inert
// until the name holds text, with a spinner while the circle is being made. The sheet closes once
// the service answered; the controller keeps the new id.
BottomSheet {
    id: sheet
    objectName: "newCircleSheet"
    required property NewCircleController controller
    title: "New circle"
    bodyHeight: content.height + 24

    onOpened: field.forceActiveFocus()
    Connections {
        target: sheet.controller
        function onDone() { sheet.close() }
    }

    Column {
        id: content
        x: 20
        y: 4
        width: parent.width - 40
        spacing: 12

        AppTextField {
            id: field
            objectName: "newCircleName"
            width: parent.width
            hint: "Name it \u2014 \"Movie night\", \"The gang\"\u2026"
            Accessible.name: "Circle name"
            onTextChanged: sheet.controller.name = text
            onAccepted: sheet.controller.create()
        }
        AppText {
            objectName: "newCircleError"
            visible: sheet.controller.error.length > 0
            width: parent.width
            text: sheet.controller.error
            font: AppTypography.body(13)
            color: AppColors.danger
            wrapMode: Text.Wrap
        }
        Tactile {
            objectName: "newCircleCreate"
            width: parent.width
            height: 48
            focusRadius: 24
            enabled: sheet.controller.canSave
            Accessible.name: "Create"
            Accessible.role: Accessible.Button
            onTap: sheet.controller.create()
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: AppColors.brand
                opacity: sheet.controller.canSave ? 1 : 0.4
            }
            AppText {
                anchors.centerIn: parent
                visible: !sheet.controller.busy
                text: "Create"
                font: AppTypography.body(15, { weight: 700 })
                color: AppColors.primaryFg
            }
            Spinner {
                anchors.centerIn: parent
                visible: sheet.controller.busy
                color: AppColors.primaryFg
            }
        }
    }
}
