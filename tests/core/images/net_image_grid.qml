import QtQuick
import Quintaro.Images
Window {
    property var urls: []
    width: 760; height: 560; visible: true; color: "#0E0E0D"
    Grid {
        x: 20; y: 20; columns: 6; spacing: 10
        Repeater {
            model: urls
            NetImage { width: 110; height: 165; url: modelData }
        }
    }
    NetImage { objectName: "notHttp"; x: 20; y: 380; width: 110; height: 165; url: "file:///etc/hostname" }
    NetImage { objectName: "empty"; x: 140; y: 380; width: 110; height: 165; url: "" }
}
