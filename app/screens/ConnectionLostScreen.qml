import QtQuick
import Larkmoor.Zivo

// Shown when a batch was handed over while the conversion service could not
// be reached: "Try again" checks once more and starts the batch, "Cancel
// conversion" drops it. Pushed and popped with a fade; its state holder
// decides when it closes.
Rectangle {
    id: screen
    objectName: "ConnectionLostScreen"
    color: Theme.canvas

    /// The intake whose batch waits; it retries and cancels it.
    property FileIntake intake
    /// True while a retry runs: both buttons are disabled.
    readonly property bool checking: retry.checking

    ConnectionLostState {
        id: retry
        intake: screen.intake
        onStack: screen.ScreenStack.onStack
        active: screen.ScreenStack.active
    }

    Titlebar {
        id: titlebar
        anchors.left: parent.left
        anchors.right: parent.right
        showLogo: true
    }

    Item {
        anchors.top: titlebar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            id: column
            anchors.centerIn: parent
            width: Math.min(parent.width - 96, 760)
            spacing: Theme.space10

            UnpluggedCablePainter {
                objectName: "unpluggedCable"
                width: parent.width
                height: width / 4.5
                Accessible.role: Accessible.Graphic
                Accessible.name: "An unplugged cable"
            }
            Text {
                objectName: "connectionLostTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: retry.title
                font.family: Theme.displayFamily
                font.pixelSize: Theme.displaySize
                font.weight: Font.ExtraBold
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "connectionLostMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: retry.message
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.leadSmallSize
                color: Theme.inkMuted
                Accessible.role: Accessible.Paragraph
                Accessible.name: text
            }
            Item {
                width: 1
                height: 6
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.space6

                OutlinedButton {
                    id: cancelButton
                    objectName: "cancelConversionButton"
                    implicitHeight: 48
                    leftPadding: 22
                    rightPadding: 22
                    text: "Cancel conversion"
                    enabled: !screen.checking
                    opacity: enabled ? 1 : 0.5
                    onClicked: retry.cancel()
                }
                Item {
                    width: tryAgainButton.width
                    height: tryAgainButton.height

                    SoftShadow {
                        objectName: "tryAgainGlow"
                        anchors.fill: parent
                        anchors.margins: -blur
                        anchors.topMargin: -blur + 8
                        anchors.bottomMargin: -blur - 8
                        blur: 18
                        radius: Theme.buttonRadius
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.32)
                        visible: !screen.checking
                    }
                    IconFilledButton {
                        id: tryAgainButton
                        objectName: "tryAgainButton"
                        implicitHeight: 48
                        leftPadding: 24
                        rightPadding: 24
                        text: "Try again"
                        iconKind: LineIcon.Forward
                        iconAfter: true
                        enabled: !screen.checking
                        onClicked: retry.tryAgain()
                    }
                }
            }
        }
    }
}
