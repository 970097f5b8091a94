import QtQuick
import Larkmoor.Zivo

// Step 2: which documents suit arcs and which do not.
Item {
    FitBox {
        objectName: "documentFitStep"
        anchors.fill: parent
        anchors.margins: Theme.space11

        Column {
            width: 820
            spacing: Theme.space13

            IntroCopy {
                anchors.horizontalCenter: parent.horizontalCenter
                overline: "What works best"
                heading: "Choose the right documents."
                text: "Text-focused documents with clear, long-form text work best. Worksheets, forms, and activity pages aren’t a good fit."
            }
            DocumentExamples {}
        }
    }
}
