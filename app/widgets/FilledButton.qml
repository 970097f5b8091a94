import QtQuick
import Larkmoor.Zivo

// White label on the accent colour; white on the disabled fill when disabled.
ButtonBase {
    id: control
    padding: 0
    leftPadding: 18
    rightPadding: 18
    implicitHeight: 44

    contentItem: Text {
        text: control.text
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.buttonLabelSize
        font.weight: Theme.buttonLabelWeight
        color: Theme.surface
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: control.enabled ? (control.down ? Theme.accentDeep : Theme.accent) : Theme.disabledFill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.surface
            opacity: control.enabled && control.hovered && !control.down ? 0.08 : 0
        }
    }
}
