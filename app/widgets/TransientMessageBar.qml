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

    /// What a click on the bar (or MessageBar.actionShortcut) does, as a label; empty for none.
    readonly property string actionLabel: MessageBar.actionLabel

    width: Math.min(maximumWidth, strip.item ? strip.item.implicitWidth : 0)
    height: Math.max(48, strip.item ? strip.item.implicitHeight : 0)
    radius: 8
    color: Theme.ink
    visible: opacity > 0
    opacity: text.length > 0 ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160 } }

    // Out of the reader's tree while there is nothing to say.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Accessible.ignored: text.length === 0

    // The texts come with the first message: laid out at start, they would
    // load their typefaces for a first frame that shows none of them.
    onTextChanged: if (text.length > 0) strip.active = true
    Component.onCompleted: if (text.length > 0) strip.active = true
    Loader {
        id: strip
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            implicitWidth: label.implicitWidth + label.anchors.leftMargin + label.anchors.rightMargin
            implicitHeight: label.implicitHeight + 24

            Text {
                id: label
                objectName: "transientMessageText"
                anchors.fill: parent
                anchors.leftMargin: Theme.space9
                anchors.rightMargin: Theme.space9 + (action.visible ? action.implicitWidth + Theme.space6 : 0)
                verticalAlignment: Text.AlignVCenter
                text: bar.text
                color: Theme.surface
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.bodySmallSize
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Text {
                id: action
                objectName: "transientMessageAction"
                anchors.right: parent.right
                anchors.rightMargin: Theme.space9
                anchors.verticalCenter: parent.verticalCenter
                visible: bar.actionLabel.length > 0
                text: bar.actionLabel + " (" + MessageBar.actionShortcut + ")"
                color: Theme.surface
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.bodySmallSize
                font.weight: Font.DemiBold
                font.underline: true
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: bar.actionLabel.length > 0
        cursorShape: Qt.PointingHandCursor
        onClicked: MessageBar.activate()
    }

    Shortcut {
        sequence: MessageBar.actionShortcut
        enabled: bar.actionLabel.length > 0
        context: Qt.ApplicationShortcut
        onActivated: MessageBar.activate()
    }
}
