import QtQuick
import Larkmoor.Zivo

// The update banner's strip: the icon, the message, "Download" and the
// dismiss button with its hover tip. Its own file, loaded when a check finds
// a newer version: most starts never compile it.
Item {
    /// The banner this fills.
    required property UpdateBanner banner
    /// The banner's state.
    readonly property UpdateBannerState notice: banner.notice

    Rectangle {
        anchors.fill: parent
        color: Theme.accentWash
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.hairline
        }
    }

    // The icon, then the message, which takes what the two buttons at the
    // right end leave and elides. Positions are whole pixels, so text and
    // lines stay sharp.
    Item {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.space9
        anchors.rightMargin: Theme.space5
        anchors.bottomMargin: 1

        LineIcon {
            id: icon
            y: Math.floor((parent.height - height) / 2 + 0.5)
            width: 20
            height: 20
            kind: LineIcon.ArrowUpCircle
            color: Theme.accentDeep
        }
        Text {
            objectName: "updateBannerText"
            y: Math.floor((parent.height - height) / 2 + 0.5)
            x: icon.width + 10
            width: Math.max(0, downloadButton.x - 10 - x)
            text: "A new version of Larkmoor is available."
            elide: Text.ElideRight
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodySmallSize
            font.weight: Font.Medium
            color: Theme.ink
            Accessible.role: Accessible.Paragraph
            Accessible.name: text
        }
        TextButton {
            id: downloadButton
            objectName: "updateDownload"
            x: dismissButton.x - 10 - width
            y: Math.floor((parent.height - height) / 2 + 0.5)
            width: Math.ceil(implicitWidth)
            text: "Download"
            onClicked: notice.download()
        }
        ButtonBase {
            id: dismissButton
            objectName: "updateDismiss"
            x: parent.width - width
            y: Math.floor((parent.height - height) / 2 + 0.5)
            width: 32
            height: 32
            shapeRadius: 16
            Accessible.name: "Dismiss"
            onClicked: notice.dismiss()
            // The tip waits half a second of hovering, and goes with the pointer.
            onHoveredChanged: {
                tip.due = false
                if (hovered)
                    tipDelay.restart()
                else
                    tipDelay.stop()
            }

            contentItem: Item {
                LineIcon {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    kind: LineIcon.Close
                    color: Theme.inkMuted
                }
            }
            background: Rectangle {
                radius: 16
                color: Theme.accent
                opacity: dismissButton.down ? 0.12 : dismissButton.hovered ? 0.06 : 0
            }
        }
    }

    Timer {
        id: tipDelay
        interval: 500
        onTriggered: tip.due = true
    }

    // The dismiss button's hover tip, centred above it and kept 6 pixels
    // inside the banner's right end.
    Rectangle {
        id: tip
        objectName: "updateDismissTip"

        property bool due: false

        visible: due && dismissButton.hovered
        z: 10
        x: Math.min(row.x + dismissButton.x + (dismissButton.width - width) / 2, banner.width - 6 - width)
        y: row.y + dismissButton.y - height - 3
        width: tipText.implicitWidth + 12
        height: tipText.implicitHeight + 12
        radius: 4
        color: Theme.surface
        border.width: 1
        border.color: Theme.controlBorder

        Text {
            id: tipText
            anchors.centerIn: parent
            text: "Dismiss"
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.smallTextSize
            color: Theme.ink
        }
    }
}
