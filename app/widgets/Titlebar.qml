import QtQuick
import QtQuick.Layouts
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

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 12

        Image {
            objectName: "titlebarLogo"
            visible: bar.showLogo
            source: "qrc:/assets/images/logo_open_book.png"
            Layout.preferredHeight: 28
            Layout.preferredWidth: 28 * (sourceSize.height > 0 ? sourceSize.width / sourceSize.height : 1)
            fillMode: Image.PreserveAspectCrop
            smooth: true
            mipmap: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "The Larkmoor Zivo"
        }

        RowLayout {
            visible: bar.title.length > 0
            spacing: 10
            Layout.fillWidth: true
            Rectangle {
                Layout.preferredWidth: 1
                Layout.preferredHeight: 20
                color: Theme.hairline
            }
            LineIcon {
                kind: LineIcon.Document
                strokeWidth: 1.6
                color: Theme.inkMuted
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
            }
            Text {
                objectName: "titlebarTitle"
                Layout.fillWidth: true
                text: bar.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.bodyFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Theme.inkMuted
            }
        }
        Item {
            visible: bar.title.length === 0
            Layout.fillWidth: true
        }

        Pressable {
            id: settingsButton
            objectName: "settingsButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            ringRadius: 18
            Accessible.name: "Settings"
            onActivated: Navigator.openSettings()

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
                cursorShape: Qt.PointingHandCursor
                onClicked: settingsButton.press()
            }
        }
    }
}
