import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Circle
import Quintaro.Home

// The top of the home page in the narrow layout: the wordmark and a menu button that opens the
// library pages the dock does not offer, "Browse" and "Circles", with the circles unread count.
Item {
    id: root
    objectName: "homeHeader"
    // The page's controller, which opens the chosen page.
    property HomeController controller: null
    readonly property bool wide: DesktopShell.wide

    implicitHeight: 8 + 40 + 8

    QuintoWordmark {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        fontSize: 24
    }

    Tactile {
        id: menuButton
        objectName: "homeMenuButton"
        visible: !root.wide
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        focusRadius: 20
        pressedScale: 0.955
        Accessible.name: "Menu"
        onTap: root.openMenu()

        Rectangle {
            id: circle
            anchors.fill: parent
            radius: 20
            color: AppColors.control
            border.width: 1
            border.color: AppColors.border
            AppIcon {
                anchors.centerIn: parent
                size: 20
                color: AppColors.fg
                icon: [["path", { d: "M4 5L20 5", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
                       ["path", { d: "M4 12L20 12", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
                       ["path", { d: "M4 19L20 19", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]]
            }
        }
        HomeMenuBadge {
            objectName: "homeMenuBadge"
            count: CircleUnread.count
            anchors.top: parent.top
            anchors.topMargin: -3
            anchors.right: parent.right
            anchors.rightMargin: -3
        }
    }

    readonly property var browseIcon: [
        ["rect", { x: "4", y: "4", width: "16", height: "16", rx: "2.5", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M12 4v16M4 12h16", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var circlesIcon: [
        ["path", { d: "M15.5 11C15.5 9.067 13.933 7.5 12 7.5C10.067 7.5 8.5 9.067 8.5 11C8.5 12.933 10.067 14.5 12 14.5C13.933 14.5 15.5 12.933 15.5 11Z", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M15.4827 11.3499C15.8047 11.4475 16.1462 11.5 16.5 11.5C18.433 11.5 20 9.933 20 8C20 6.067 18.433 4.5 16.5 4.5C14.6851 4.5 13.1928 5.8814 13.0173 7.65013", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M10.9827 7.65013C10.8072 5.8814 9.31492 4.5 7.5 4.5C5.567 4.5 4 6.067 4 8C4 9.933 5.567 11.5 7.5 11.5C7.85381 11.5 8.19535 11.4475 8.51727 11.3499", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M22 16.5C22 13.7386 19.5376 11.5 16.5 11.5", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M17.5 19.5C17.5 16.7386 15.0376 14.5 12 14.5C8.96243 14.5 6.5 16.7386 6.5 19.5", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M7.5 11.5C4.46243 11.5 2 13.7386 2 16.5", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]

    function openMenu() {
        if (!menuButton.visible || circle.width <= 0)
            return
        LiquidMenu.show(menuButton, circle, [["browse", "Browse"], ["circles", "Circles"]], "",
                        { icons: { browse: browseIcon, circles: circlesIcon },
                          badges: { circles: () => CircleUnread.count },
                          badgeListenable: CircleUnread,
                          roomy: true },
                        value => {
                            if (value === undefined || value === null || !root.controller)
                                return
                            root.controller.openLibraryPage(root, String(value))
                        })
    }
}
