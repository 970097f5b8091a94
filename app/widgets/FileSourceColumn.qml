import QtQuick
import Larkmoor.Zivo

// The left column of the result screens: the original's preview (or its
// name) and "Upload more documents", which goes back.
Column {
    id: column
    objectName: "fileSourceColumn"

    /// The document's file name.
    property string fileName: ""
    /// Address of the original's preview; empty for none.
    property string previewUrl: ""
    /// The stored PDF, beside which the original's preview may be kept; empty for none.
    property string pdfPath: ""
    /// The source card's preview, for tests and screenshots.
    readonly property alias preview: preview

    width: 280
    spacing: Theme.space9

    DocCard {
        objectName: "sourceCard"
        Accessible.role: Accessible.Graphic
        Accessible.name: "Original: " + column.fileName
        PreviewImage {
            id: preview
            objectName: "sourcePreview"
            anchors.fill: parent
            address: column.previewUrl
            pdfPath: column.pdfPath
            fallback: FilePlaceholder { fileName: column.fileName }
        }
    }
    SecondaryButton {
        objectName: "uploadMoreButton"
        width: parent.width
        text: "Upload more documents"
        iconKind: LineIcon.Upload
        onClicked: Navigator.pop()
    }
}
