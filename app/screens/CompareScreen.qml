import QtQuick
import Larkmoor.Zivo

// A finished document: the original and its arced PDF side by side, with
// Open, Save and the way back.
Rectangle {
    id: screen
    objectName: "CompareScreen"
    color: Theme.canvas
    // Escape leaves as the back link does.
    Keys.onEscapePressed: Navigator.pop()

    /// The document's file name.
    property string title: ""
    /// Absolute path of the stored arced PDF.
    property string pdfPath: ""
    /// The conversion service's id of the document.
    property string documentId: ""
    /// Address of the arced preview, or nothing.
    property var previewUrl
    /// Address of the original's preview, or nothing.
    property var originalPreviewUrl

    CompareActions {
        id: compareActions
        pdfPath: screen.pdfPath
        documentId: screen.documentId
    }

    Titlebar {
        id: titlebar
        anchors.left: parent.left
        anchors.right: parent.right
        title: screen.title
        showLogo: true
    }

    CompareBackLink {
        id: back
        anchors.top: titlebar.bottom
        anchors.topMargin: Theme.space8
        anchors.left: parent.left
        anchors.leftMargin: Theme.space13
        onClicked: Navigator.pop()
    }
    CompleteBadge {
        id: badge
        anchors.top: back.bottom
        anchors.topMargin: Theme.space6
        anchors.left: parent.left
        anchors.leftMargin: Theme.space16
    }

    ComparisonRow {
        objectName: "comparisonStage"
        anchors.top: badge.bottom
        anchors.topMargin: Theme.space11
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space15
        source: FileSourceColumn {
            fileName: screen.title
            previewUrl: screen.originalPreviewUrl ? String(screen.originalPreviewUrl) : ""
            pdfPath: screen.pdfPath
        }
        result: ResultColumn {
            previewUrl: screen.previewUrl ? String(screen.previewUrl) : ""
            pdfPath: screen.pdfPath
            actions: compareActions
            onReadRequested: Navigator.showReading(screen.title, screen.pdfPath, screen.documentId)
        }
    }
}
