import QtQuick
import Larkmoor.Zivo

// The sliders' thumb, 18 across: a white disc with an accent ring and a soft
// shadow, which is painted beyond the 18 by 18 box.
Item {
    implicitWidth: 18
    implicitHeight: 18

    OutlinedThumbPainter {
        anchors.centerIn: parent
        width: 40
        height: 40
    }
}
