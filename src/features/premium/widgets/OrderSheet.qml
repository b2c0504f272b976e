import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Premium.Widgets

// The sheet that follows one payment order: what to do next, a Telebirr reference to submit, the
// hosted page to return to, and the order's end. The controller closes it with true once the
// order is paid; its "Close" buttons close it with false; dragged or tapped away it closes with
// nothing.
BottomSheet {
    id: sheet
    objectName: "orderSheet"
    readonly property alias controller: controller
    readonly property var copyGlyph: [
        ["path", { d: "M9 9C9 7.9 9.9 7 11 7H18C19.1 7 20 7.9 20 9V18C20 19.1 19.1 20 18 20H11C9.9 20 9 19.1 9 18V9Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M15 7V6C15 4.9 14.1 4 13 4H6C4.9 4 4 4.9 4 6V15C4 16.1 4.9 17 6 17H9", strokeWidth: "1.6",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]

    function closeWith(value) {
        result = value
        close()
    }

    heightFraction: 0.9
    bodyHeight: column.implicitHeight + 24
    onClosed: controller.stop()

    OrderSheetController {
        id: controller
        view: sheet.contentItem
        onPaid: sheet.closeWith(true)
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            width: scroller.width

            Column {
                x: 20
                width: parent.width - 40
                spacing: 0

                AppText {
                    objectName: "orderTitle"
                    width: parent.width
                    text: controller.title
                    font: AppTypography.head(18, { weight: 600 })
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 6 }
                AppText {
                    objectName: "orderStatusLine"
                    width: parent.width
                    text: controller.statusLine
                    font: AppTypography.prose(13)
                    lineHeightFactor: 1.5
                    color: AppColors.muted
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 18 }

                // The Telebirr face.
                Column {
                    objectName: "telebirrFace"
                    width: parent.width
                    visible: controller.face === "telebirr"

                    Rectangle {
                        objectName: "payeeCard"
                        visible: controller.hasPayee
                        width: parent.width
                        height: visible ? 72 : 0
                        radius: 16
                        color: AppColors.card
                        border.width: 1
                        border.color: AppColors.border
                        Column {
                            x: 16
                            width: parent.width - 16 - 64
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 3
                            AppText {
                                objectName: "payeeName"
                                width: parent.width
                                text: controller.payeeName
                                font: AppTypography.prose(14, { weight: 600 })
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            AppText {
                                objectName: "payeeNumber"
                                width: parent.width
                                text: controller.payeeNumber
                                font: AppTypography.body(15, { weight: 600, letterSpacing: 0.4 })
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        Tactile {
                            objectName: "copyNumber"
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40
                            height: 40
                            focusRadius: 20
                            Accessible.name: "Copy number"
                            onTap: controller.copyNumber()
                            Rectangle {
                                width: 40
                                height: 40
                                radius: 20
                                color: "transparent"
                                border.width: 1
                                border.color: AppColors.border
                                AppIcon { anchors.centerIn: parent; icon: sheet.copyGlyph; size: 18; color: AppColors.muted }
                            }
                        }
                    }
                    Item { width: 1; height: controller.hasPayee ? 12 : 0 }
                    AppTextField {
                        id: referenceField
                        objectName: "referenceField"
                        width: parent.width
                        hint: "Transaction reference (e.g. CDL7…)"
                        inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                        // Focused whenever the face is shown.
                        focus: controller.face === "telebirr"
                        onAccepted: if (!controller.submitting) controller.submitProof(text)
                    }
                    Item { width: 1; height: 12 }
                    OrderPill {
                        objectName: "submitReference"
                        width: parent.width
                        label: controller.submitting ? "Submitting…" : "I've paid — submit reference"
                        active: !controller.submitting
                        onActionTriggered: controller.submitProof(referenceField.text)
                    }
                }

                // The submitted face.
                Column {
                    objectName: "submittedFace"
                    width: parent.width
                    visible: controller.face === "submitted"
                    spacing: 10
                    OrderPill {
                        objectName: "checkAgain"
                        width: parent.width
                        quiet: true
                        label: "Check again now"
                        onActionTriggered: controller.checkNow()
                    }
                    OrderPill {
                        objectName: "closeSubmitted"
                        width: parent.width
                        quiet: true
                        label: "Close"
                        onActionTriggered: sheet.closeWith(false)
                    }
                }

                // The hosted face.
                Column {
                    objectName: "hostedFace"
                    width: parent.width
                    visible: controller.face === "hosted"

                    Item {
                        width: parent.width
                        height: controller.confirming ? 20 + 16 : 0
                        visible: controller.confirming
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            height: 20
                            spacing: 10
                            Spinner {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 16
                                strokeWidth: 2
                                color: AppColors.brand
                            }
                            AppText {
                                objectName: "checkingLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Checking — " + controller.elapsedLabel
                                font: AppTypography.body(13, { weight: 600 })
                                color: AppColors.muted
                            }
                        }
                    }
                    OrderPill {
                        objectName: "reopenPage"
                        width: parent.width
                        label: "Reopen the payment page"
                        active: controller.canReopen
                        onActionTriggered: controller.reopen()
                    }
                    Item { width: 1; height: 10 }
                    OrderPill {
                        objectName: "hostedCheck"
                        width: parent.width
                        quiet: true
                        label: controller.confirming ? "Check again now" : "I've paid — check now"
                        onActionTriggered: controller.confirmNow()
                    }
                    Column {
                        objectName: "reassurance"
                        width: parent.width
                        visible: controller.reassure
                        Item { width: 1; height: 14 }
                        AppText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: "Taking longer than usual? Your payment is safe."
                            font: AppTypography.body(12.5)
                            lineHeightFactor: 1.5
                            color: AppColors.muted
                            wrapMode: Text.Wrap
                        }
                        Item { width: 1; height: 2 }
                        SupportTextLink {
                            objectName: "orderSupport"
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                    }
                }

                // The final face of a dead order.
                OrderPill {
                    objectName: "closeDead"
                    width: parent.width
                    visible: controller.face === "dead"
                    label: "Close"
                    onActionTriggered: sheet.closeWith(false)
                }
            }
        }
    }
}
