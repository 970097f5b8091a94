import QtQuick
import Larkmoor.Zivo

// One message near the bottom of the window for four seconds: a dark strip
// that floats above the controls the current screen keeps along that edge.
Rectangle {
    id: bar
    objectName: "transientMessageBar"
    readonly property string text: MessageBar.message
    /// The widest the strip grows; longer messages wrap onto a second line.
    property real maximumWidth: 640

    width: Math.min(maximumWidth, label.implicitWidth + label.anchors.leftMargin + label.anchors.rightMargin)
    height: Math.max(48, label.implicitHeight + 24)
    radius: 8
    color: Theme.ink
    visible: opacity > 0
    opacity: text.length > 0 ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160 } }

    // Out of the reader's tree while there is nothing to say.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Accessible.ignored: text.length === 0

    Text {
        id: label
        objectName: "transientMessageText"
        anchors.fill: parent
        anchors.leftMargin: Theme.space9
        anchors.rightMargin: Theme.space9
        verticalAlignment: Text.AlignVCenter
        text: bar.text
        color: Theme.surface
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodySmallSize
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
