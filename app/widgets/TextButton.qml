import QtQuick
import Larkmoor.Zivo

// A label without fill; the accent highlights hover and press.
ButtonBase {
    id: control
    padding: 6
    leftPadding: 8
    rightPadding: 8
    shapeRadius: 8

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
    }
}
