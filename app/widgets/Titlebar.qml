import QtQuick
import Larkmoor.Zivo

// The header bar of the main screens: logo, the document's name and the
// round settings button.
Rectangle {
    id: bar
    objectName: "titlebar"

    /// Name of the document the screen is about; empty for none.
    property string title: ""
    /// Whether the logo is shown at the left end.
    property bool showLogo: false
    /// The settings button, for the feature tour to point at.
    readonly property alias settingsButton: settingsButton

    implicitHeight: 56
    height: 56
    color: Theme.canvas

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.hairline
    }

    // Logo, then the title (or empty room), then the settings button at the
    // right end; the title takes what the others leave and elides. Positions
    // are whole pixels, so text and lines stay sharp.
    Item {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.space9
        anchors.rightMargin: Theme.space9

        LogoMark {
            id: logo
            objectName: "titlebarLogo"
            visible: bar.showLogo
            y: Math.floor((parent.height - height) / 2 + 0.5)
            height: 28
            width: 28
            Accessible.role: Accessible.Graphic
            Accessible.name: "The Larkmoor Zivo"
        }

        Item {
            visible: bar.title.length > 0
            x: logo.visible ? Math.floor(logo.width + 12 + 0.5) : 0
            y: Math.floor((parent.height - height) / 2 + 0.5)
            width: Math.max(0, settingsButton.x - 12 - x)
            height: Math.max(separator.height, documentIcon.height, titleSlot.height)

            Rectangle {
                id: separator
                y: Math.floor((parent.height - height) / 2 + 0.5)
                width: 1
                height: 20
                color: Theme.hairline
            }
            LineIcon {
                id: documentIcon
                y: Math.floor((parent.height - height) / 2 + 0.5)
                x: separator.width + 10
                width: 18
                height: 18
                kind: LineIcon.Document
                strokeWidth: 1.6
                color: Theme.inkMuted
            }
            // Built only with a title: even empty, a text loads its typeface,
            // the costliest part of the upload screen's first frame.
            Loader {
                id: titleSlot
                y: Math.floor((parent.height - height) / 2 + 0.5)
                x: documentIcon.x + documentIcon.width + 10
                width: Math.max(0, parent.width - x)
                height: item ? item.implicitHeight : 0
                active: bar.title.length > 0
                sourceComponent: Text {
                    objectName: "titlebarTitle"
                    text: bar.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.bodyFamily
                    font.pixelSize: Theme.bodySmallSize
                    font.weight: Font.Medium
                    color: Theme.inkMuted
                }
            }
        }

        Pressable {
            id: settingsButton
            objectName: "settingsButton"
            x: parent.width - width
            y: Math.floor((parent.height - height) / 2 + 0.5)
            width: 36
            height: 36
            ringRadius: 18
            Accessible.name: "Settings"
            onActivated: Navigator.showSettings()

            Rectangle {
                anchors.fill: parent
                radius: 18
                color: Theme.surface
                border.width: 1
                border.color: Theme.hairline
            }
            LineIcon {
                anchors.centerIn: parent
                width: 20
                height: 20
                kind: LineIcon.Gear
                strokeWidth: 1.6
                color: Theme.inkMuted
            }
            MouseArea {
                anchors.fill: parent
                onClicked: settingsButton.press()
            }
        }
    }
}
