import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Larkmoor.Zivo

// A thin strip under the title bar that announces a newer version. It takes
// no room until a check finds one, and none again once dismissed.
Item {
    id: banner
    objectName: "updateBanner"

    /// The conversion service's base address the checks ask.
    property alias baseUrl: notice.baseUrl
    /// The banner's state: the found address and whether it is shown.
    readonly property alias notice: notice

    implicitHeight: notice.shown ? 44 : 0
    visible: notice.shown

    UpdateBannerState {
        id: notice
    }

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

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 12
        anchors.bottomMargin: 1
        spacing: 10

        LineIcon {
            kind: LineIcon.ArrowUpCircle
            color: Theme.accentDeep
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        Text {
            objectName: "updateBannerText"
            Layout.fillWidth: true
            text: "A new version of Larkmoor is available."
            elide: Text.ElideRight
            font.family: Theme.bodyFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.ink
        }
        TextButton {
            objectName: "updateDownload"
            text: "Download"
            onClicked: notice.download()
        }
        ButtonBase {
            id: dismissButton
            objectName: "updateDismiss"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            shapeRadius: 16
            Accessible.name: "Dismiss"
            ToolTip.visible: hovered
            ToolTip.text: "Dismiss"
            ToolTip.delay: 500
            onClicked: notice.dismiss()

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
}
