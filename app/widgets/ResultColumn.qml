import QtQuick
import Larkmoor.Zivo

// The right column of the compare screen: the arced preview, "Open" and "Save".
Column {
    id: column
    objectName: "resultColumn"

    /// Address of the arced preview; empty for none.
    property string previewUrl: ""
    /// The stored PDF, beside which the arced preview may be kept.
    property string pdfPath: ""
    /// What Open and Save do with the PDF.
    property CompareActions actions
    /// "Read" was chosen: the screen opens the reading screen.
    signal readRequested()
    /// The result card's preview, for tests and screenshots.
    readonly property alias preview: preview

    width: 280
    spacing: Theme.space9

    DocCard {
        objectName: "resultCard"
        Accessible.role: Accessible.Graphic
        Accessible.name: "Arced PDF preview"
        PreviewImage {
            id: preview
            objectName: "resultPreview"
            anchors.fill: parent
            address: column.previewUrl
            pdfPath: column.pdfPath
            arced: true
            fallback: PreviewFallback {}
        }
    }
    Row {
        width: parent.width
        spacing: Theme.space5
        SecondaryButton {
            objectName: "openButton"
            width: (parent.width - 2 * parent.spacing) / 3
            text: "Open"
            iconKind: LineIcon.OpenExternal
            onClicked: column.actions.open()
        }
        SecondaryButton {
            objectName: "readButton"
            width: (parent.width - 2 * parent.spacing) / 3
            text: "Read"
            Accessible.description: "Read the arced document here, aloud if you like"
            iconKind: LineIcon.Document
            onClicked: column.readRequested()
        }
        IconFilledButton {
            objectName: "saveButton"
            width: (parent.width - 2 * parent.spacing) / 3
            text: "Save"
            iconKind: LineIcon.Download
            onClicked: column.actions.save()
        }
    }
}
