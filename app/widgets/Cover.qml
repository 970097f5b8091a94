import QtQuick
import Larkmoor.Zivo

// A book's cover, 140 by 182: the document's preview picture anchored at its
// top centre, ghost lines while it arrives, and the text cover when there is
// no picture or it cannot be loaded. Selected books wear an accent border;
// in select mode a check sits in the top-right corner.
Item {
    id: cover
    objectName: "cover"

    /// The arced preview's address; empty for none.
    property string arcedAddress: ""
    /// The original's preview address; empty for none.
    property string originalAddress: ""
    /// The stored PDF, beside which the previews may be kept; empty for none.
    property string pdfPath: ""
    /// The text cover's title, already cut.
    property string coverTitle: ""
    /// The text cover's lines, already cut.
    property var coverLines: []
    /// Whether the book is selected.
    property bool selected: false
    /// Whether select mode is on.
    property bool selectMode: false

    /// What the cover shows now: "text", "placeholder" or "picture".
    readonly property string showing: pictureSource.pending ? "placeholder"
                                    : pictureSource.url.toString() === "" || picture.status === Image.Error ? "text"
                                    : picture.status === Image.Ready ? "picture" : "placeholder"
    readonly property real cornerRadius: 10
    readonly property color shadowColor: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)

    // The kept arced preview, else the kept original's, else their allowed addresses.
    PreviewSource {
        id: pictureSource
        pdfPath: cover.pdfPath
        arcedAddress: cover.arcedAddress
        originalAddress: cover.originalAddress
        choice: PreviewSource.ArcedElseOriginal
    }

    implicitWidth: 140
    implicitHeight: 182

    // The shadow, the card and the text cover, drawn as one piece: under the
    // software renderer a scrolled cover is then one cached image to copy.
    CoverPainter {
        id: painter
        x: -coverRect.x
        y: -coverRect.y
        coverSize: Qt.size(cover.width, cover.height)
        radius: cover.cornerRadius
        shadowColor: cover.shadowColor
        showsText: cover.showing === "text"
        coverTitle: cover.coverTitle
        coverLines: cover.coverLines

        // The painted title and lines, for screen readers: plain items that draw nothing.
        Item {
            objectName: "textCover"
            anchors.fill: parent
            visible: painter.showsText

            Item {
                objectName: "coverTitle"
                readonly property string text: painter.coverTitle
                x: painter.titleRect.x
                y: painter.titleRect.y
                width: painter.titleRect.width
                height: painter.titleRect.height
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Repeater {
                model: painter.lineRects
                delegate: Item {
                    required property int index
                    required property rect modelData
                    readonly property string text: painter.coverLines[index]
                    objectName: "coverLine"
                    x: modelData.x
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Item {
        anchors.fill: parent
        clip: true

        Loader {
            anchors.fill: parent
            anchors.leftMargin: Theme.space5
            anchors.rightMargin: Theme.space5
            anchors.topMargin: Theme.space7
            anchors.bottomMargin: Theme.space7
            active: cover.showing === "placeholder"
            sourceComponent: GhostLines {
                objectName: "coverPlaceholder"
            }
        }

        Image {
            id: picture
            objectName: "coverPicture"
            anchors.fill: parent
            source: pictureSource.url
            visible: cover.showing === "picture"
            fillMode: Image.PreserveAspectCrop
            horizontalAlignment: Image.AlignHCenter
            verticalAlignment: Image.AlignTop
            asynchronous: true
            cache: true
            smooth: true
            sourceSize.width: 2 * cover.width
            opacity: 0

            // Whether this picture had to wait for its first frame: a cached
            // one shows at once, a fetched one fades in.
            property bool waited: false

            onStatusChanged: {
                if (status === Image.Loading) {
                    fadeIn.stop()
                    opacity = 0
                    waited = true
                } else if (status === Image.Ready) {
                    if (waited && !ReducedMotion.enabled)
                        fadeIn.restart()
                    else
                        opacity = 1
                    waited = false
                } else {
                    fadeIn.stop()
                    opacity = 0
                    waited = false
                }
            }
            Component.onCompleted: if (status === Image.Ready) opacity = 1

            NumberAnimation on opacity {
                id: fadeIn
                running: false
                from: 0
                to: 1
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.165, 0.84, 0.44, 1, 1, 1]
            }
        }
    }

    // The picture is cut to the rounded shape by painting the page's colour
    // into the corners outside it.
    CornerMask {
        anchors.fill: parent
        radius: cover.cornerRadius
        color: Theme.canvas
        // The shadow reaches under the lower corners.
        bottomColor: Qt.tint(Theme.canvas, cover.shadowColor)
        visible: cover.showing === "picture"
    }

    // The thin border again over a picture, which covers the page's own.
    Rectangle {
        anchors.fill: parent
        radius: cover.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
        visible: cover.showing === "picture"
    }

    Rectangle {
        objectName: "selectionBorder"
        anchors.fill: parent
        radius: cover.cornerRadius
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        visible: cover.selected
    }

    Loader {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.space3
        width: 22
        height: 22
        active: cover.selectMode
        sourceComponent: SelectionCheck {
            objectName: "selectionCheck"
            amount: cover.selected ? 1 : 0
            Behavior on amount {
                enabled: !ReducedMotion.enabled
                NumberAnimation { duration: 160; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
            }
        }
    }
}
