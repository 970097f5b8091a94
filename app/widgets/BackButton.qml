import QtQuick
import Larkmoor.Zivo

// A text button with a left arrow that leaves the current screen: it pops the
// navigation stack when a screen lies below.
TextButton {
    id: control
    objectName: "backButton"
    text: "Back to new arc"

    /// Distance from the button's left edge to its icon, to line the icon up with content.
    readonly property real iconInset: leftPadding

    contentItem: Row {
        spacing: 8
        LineIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            kind: LineIcon.Back
            color: Theme.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.buttonLabelSize
            font.weight: Theme.buttonLabelWeight
            color: Theme.ink
        }
    }

    onClicked: Navigator.pop()
}
