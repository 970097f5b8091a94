import QtQuick
import Larkmoor.Zivo

// One line at the bottom of the window for four seconds.
Rectangle {
    id: bar
    objectName: "transientMessageBar"
    readonly property string text: MessageBar.message
    height: 48
    color: Theme.ink
    visible: opacity > 0
    opacity: text.length > 0 ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160 } }

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Text {
        objectName: "transientMessageText"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        verticalAlignment: Text.AlignVCenter
        text: bar.text
        color: Theme.surface
        font.family: Theme.bodyFamily
        font.pixelSize: 14
        elide: Text.ElideRight
    }
}
