import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

// A label without fill; the accent highlights hover and press.
Button {
    id: control
    padding: 6
    leftPadding: 8
    rightPadding: 8
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text

    contentItem: Text {
        text: control.text
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.buttonLabelSize
        font.weight: Theme.buttonLabelWeight
        color: Theme.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: Theme.accent
        opacity: control.down ? 0.12 : control.hovered ? 0.06 : 0
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
