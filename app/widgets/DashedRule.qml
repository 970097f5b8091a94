import QtQuick
import Larkmoor.Zivo

// The vertical dashed divider between the queue and the drop area: 1 wide,
// the full height it is given, with 28 of space above and below.
Item {
    objectName: "dashedRule"
    implicitWidth: 1
    width: 1

    DashedRulePainter {
        anchors.fill: parent
        anchors.topMargin: Theme.space13
        anchors.bottomMargin: Theme.space13
    }
}
