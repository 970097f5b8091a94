import QtQuick
import Larkmoor.Zivo

// Ink label on white with a thin outline; the accent highlights hover and press.
ButtonBase {
    id: control
    padding: 0
    leftPadding: 16
    rightPadding: 16
    implicitHeight: 40

    contentItem: Text {
        text: control.text
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.buttonLabelSize
        font.weight: Theme.buttonLabelWeight
        color: Theme.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: Theme.surface
        border.width: 1
        border.color: Theme.controlBorder
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.accent
            opacity: control.down ? 0.12 : control.hovered ? 0.06 : 0
        }
    }
}
