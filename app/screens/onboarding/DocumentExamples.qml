import QtQuick
import Larkmoor.Zivo

// Pages that suit arcs (left, with a check) and pages that do not (right,
// mirrored, with a cross).
Row {
    id: examples
    objectName: "documentExamples"

    width: 820
    spacing: 72

    Item {
        width: (examples.width - examples.spacing) / 2
        height: 342 + 32
        DocumentStack {
            anchors.horizontalCenter: parent.horizontalCenter
            first: "qrc:/assets/images/do-1.png"
            second: "qrc:/assets/images/do-2.png"
            status: "done"
            Accessible.role: Accessible.Graphic
            Accessible.name: "Long-form text pages: a good fit"
        }
    }
    Item {
        width: (examples.width - examples.spacing) / 2
        height: 342 + 32
        DocumentStack {
            anchors.horizontalCenter: parent.horizontalCenter
            first: "qrc:/assets/images/dont-1.png"
            second: "qrc:/assets/images/dont-2.png"
            mirrored: true
            status: "failed"
            Accessible.role: Accessible.Graphic
            Accessible.name: "Worksheets and forms: not a good fit"
        }
    }
}
