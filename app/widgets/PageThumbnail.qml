import QtQuick
import Larkmoor.Zivo

// A queued file's page: ghost lines on a blank page until its preview has
// arrived, then the preview covering the page, cross-faded; the status badge
// sits over the lower right corner.
Item {
    id: thumb

    /// "processing", "done" or "failed".
    property string status: "processing"
    /// Address of the page's preview; empty for none.
    property string previewUrl: ""
    /// Width of the page.
    property real pageWidth: 90
    /// What lies around the page, for its rounded corners.
    property color backdrop: Theme.surface
    /// True while the preview shows instead of the ghost lines.
    readonly property bool showingPreview: previewSource.url.toString().length > 0 && preview.status === Image.Ready

    readonly property real badgeSize: LayoutMath.badgeSize(pageWidth)

    // One content of the page; the entering one fades in with easeOutQuart.
    component FadeLayer: Item {
        id: layer
        property bool shown: false
        anchors.fill: parent
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !ReducedMotion.enabled
            NumberAnimation {
                duration: 250
                easing.type: layer.shown ? Easing.Bezier : Easing.Linear
                easing.bezierCurve: [0.165, 0.84, 0.44, 1, 1, 1]
            }
        }
    }

    // Only the service's own addresses are loaded.
    PreviewSource {
        id: previewSource
        originalPreviewUrl: thumb.previewUrl
        choice: PreviewSource.Original
    }

    width: pageWidth
    height: LayoutMath.pageHeight(pageWidth)

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -blur
        anchors.topMargin: -blur + 3
        anchors.bottomMargin: -blur - 3
        blur: 12
        radius: 6
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.08)
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.surface
    }

    Item {
        id: page
        anchors.fill: parent
        clip: true

        FadeLayer {
            objectName: "thumbnailGhost"
            shown: !thumb.showingPreview
            GhostLines {
                x: LayoutMath.ghostPaddingX(thumb.pageWidth)
                y: LayoutMath.ghostPaddingY(thumb.pageWidth)
                width: parent.width - 2 * x
            }
        }
        FadeLayer {
            objectName: "thumbnailPreview"
            shown: thumb.showingPreview
            Image {
                id: preview
                anchors.fill: parent
                source: previewSource.url
                fillMode: Image.PreserveAspectCrop
                horizontalAlignment: Image.AlignHCenter
                verticalAlignment: Image.AlignTop
                asynchronous: true
                smooth: true
                mipmap: true
            }
        }
        CornerMask {
            anchors.fill: parent
            radius: 6
            color: thumb.backdrop
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
    }

    FileStatusBadge {
        objectName: "fileStatusBadge"
        status: thumb.status
        diameter: thumb.badgeSize
        x: thumb.width - 0.7 * thumb.badgeSize
        y: thumb.height - 0.82 * thumb.badgeSize
    }
}
