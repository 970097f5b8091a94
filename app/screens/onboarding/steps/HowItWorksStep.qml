import QtQuick
import Larkmoor.Zivo

// Step 1: what the app does, shown as a plain page beside its arced twin.
Item {
    FitBox {
        objectName: "howItWorksStep"
        anchors.fill: parent
        anchors.margins: Theme.space11

        Column {
            spacing: Theme.space15

            IntroCopy {
                anchors.horizontalCenter: parent.horizontalCenter
                overline: "How it works"
                heading: "Drop it. Watch it arc."
                text: "The Larkmoor Zivo™ simply reformats linear text into easy to follow arced text in seconds."
            }
            BeforeAfter {
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
}
