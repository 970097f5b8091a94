import QtQuick
import Larkmoor.Zivo

// A document's preview, inset 15 and fitted inside the card: the copy kept
// beside its PDF, else the service's address while that is allowed. Until it
// arrives nothing shows; with no picture or a failed load the fallback shows
// instead.
Item {
    id: preview

    /// The service's address of the picture; empty for none.
    property string address: ""
    /// The stored PDF, whose kept copy of the picture shows first; empty for none.
    property string pdfPath: ""
    /// True for the arced document's picture, false for the original's.
    property bool arced: false
    /// What shows when there is no image to show.
    property Component fallback
    /// What the picture is loaded from; empty for nothing.
    readonly property url loadedFrom: previewSource.url
    /// True once the image has arrived.
    readonly property bool loaded: image.status === Image.Ready
    /// True when the fallback shows.
    readonly property bool failed: !previewSource.pending
                                   && (previewSource.url.toString().length === 0 || image.status === Image.Error)

    PreviewSource {
        id: previewSource
        pdfPath: preview.pdfPath
        previewUrl: preview.arced ? preview.address : ""
        originalPreviewUrl: preview.arced ? "" : preview.address
        choice: preview.arced ? PreviewSource.Arced : PreviewSource.Original
    }

    Image {
        id: image
        objectName: "previewImage"
        anchors.fill: parent
        anchors.margins: 15
        source: previewSource.url
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        mipmap: true
        visible: status === Image.Ready
    }
    Loader {
        anchors.fill: parent
        active: preview.failed
        sourceComponent: preview.fallback
    }
}
