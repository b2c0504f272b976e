import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// A person the search found: face, label and an "Add" pill (a spinner while the add is under way).
Item {
    id: root
    objectName: "settingsFoundRow"
    property var user: ({})
    property bool busy: false
    signal addTapped()
    implicitHeight: 52

    CircleFace {
        id: face
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        diameter: 36
        image: root.user.image ?? ""
        letter: root.user.initial ?? ""
    }
    AppText {
        x: face.x + face.width + 12
        width: add.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.user.label ?? ""
        font: AppTypography.body(14, { weight: 500 })
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Tactile {
        id: add
        objectName: "settingsAdd"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 32
        focusRadius: 16
        enabled: !root.busy
        Accessible.name: "Add"
        onTap: root.addTapped()
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: AppColors.brand
        }
        AppText {
            visible: !root.busy
            anchors.centerIn: parent
            text: "Add"
            font: AppTypography.body(13, { weight: 600 })
            color: AppColors.primaryFg
        }
        Spinner {
            visible: root.busy
            anchors.centerIn: parent
            size: 14
            color: AppColors.primaryFg
        }
    }
}
