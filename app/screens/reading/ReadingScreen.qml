import QtQuick
import Larkmoor.Zivo
import Larkmoor.Zivo.Reading

// One arced document to read in the app: its pages in a column fitted to
// the window's width, read aloud offline with the spoken word lit on its arc.
Rectangle {
    id: screen
    objectName: "ReadingScreen"
    color: Theme.canvas
    focus: true

    /// The document's file name.
    property string title: ""
    /// Absolute path of the stored arced PDF.
    property string pdfPath: ""
    /// The conversion service's id of the document.
    property string documentId: ""

    /// The page list, for tests.
    readonly property alias pages: pages
    /// The voice, for tests.
    readonly property alias reader: reader

    ReadingDocument {
        id: readingDocument
        pdfPath: screen.pdfPath
        visiblePage: pages.topPage
    }
    ReadAloud {
        id: reader
        document: readingDocument
        documentId: screen.documentId
        // The page being read is brought into view as the voice reaches it.
        onPageChanged: if (reader.playing && reader.page >= 0 && reader.page !== pages.topPage)
                           pages.positionViewAtIndex(reader.page, ListView.Beginning)
    }

    Keys.onEscapePressed: Navigator.pop()
    Keys.onSpacePressed: reader.toggle()
    Keys.onLeftPressed: reader.previousSentence()
    Keys.onRightPressed: reader.nextSentence()
    Keys.onUpPressed: pages.scrollBy(-pages.lineStep)
    Keys.onDownPressed: pages.scrollBy(pages.lineStep)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_PageDown) {
            pages.showPage(pages.topPage + 1)
        } else if (event.key === Qt.Key_PageUp) {
            pages.showPage(pages.topPage - 1)
        } else if (event.key === Qt.Key_Home) {
            pages.showPage(0)
        } else if (event.key === Qt.Key_End) {
            pages.showPage(readingDocument.pageCount - 1)
        } else {
            event.accepted = false
            return
        }
        event.accepted = true
    }

    Titlebar {
        id: titlebar
        anchors.left: parent.left
        anchors.right: parent.right
        title: screen.title
        showLogo: true
    }

    Flow {
        id: toolbar
        objectName: "readingToolbar"
        anchors.top: titlebar.bottom
        anchors.topMargin: Theme.space4
        anchors.left: parent.left
        anchors.leftMargin: Theme.space8
        anchors.right: pageIndicator.left
        anchors.rightMargin: Theme.space4
        spacing: Theme.space3

        CompareBackLink {
            onClicked: Navigator.pop()
        }
        TextButton {
            objectName: "playButton"
            text: reader.playing ? "Pause" : "Read aloud"
            Accessible.description: "Space plays and pauses"
            onClicked: reader.toggle()
        }
        TextButton {
            objectName: "previousSentenceButton"
            text: "Previous sentence"
            onClicked: reader.previousSentence()
        }
        TextButton {
            objectName: "nextSentenceButton"
            text: "Next sentence"
            onClicked: reader.nextSentence()
        }
        TextButton {
            objectName: "slowerButton"
            text: "Slower"
            Accessible.description: speedLabel.text
            onClicked: reader.slower()
        }
        Text {
            id: speedLabel
            objectName: "speedLabel"
            height: fasterButton.height
            verticalAlignment: Text.AlignVCenter
            text: reader.wordsPerMinute + " words a minute"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodySmallSize
            color: Theme.inkMuted
        }
        TextButton {
            id: fasterButton
            objectName: "fasterButton"
            text: "Faster"
            Accessible.description: speedLabel.text
            onClicked: reader.faster()
        }
        TextButton {
            objectName: "rulerButton"
            text: reader.readingRuler ? "Reading ruler: on" : "Reading ruler: off"
            onClicked: reader.readingRuler = !reader.readingRuler
        }
        TextButton {
            objectName: "saveAudioButton"
            text: reader.savingProgress >= 0
                  ? "Saving audio\u2026 " + Math.round(reader.savingProgress * 100) + "%"
                  : "Save as audio"
            enabled: reader.savingProgress < 0
            onClicked: reader.saveAudio()
        }
    }

    Text {
        id: pageIndicator
        objectName: "pageIndicator"
        anchors.top: titlebar.bottom
        anchors.topMargin: Theme.space6
        anchors.right: parent.right
        anchors.rightMargin: Theme.space8
        text: readingDocument.pageCount > 0 ? "Page " + (pages.topPage + 1) + " of " + readingDocument.pageCount : ""
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodySmallSize
        color: Theme.inkMuted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ListView {
        id: pages
        objectName: "readingPages"
        anchors.top: toolbar.bottom
        anchors.topMargin: Theme.space4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: Theme.space6
        model: readingDocument.pageCount
        // A page above and below the view is drawn ahead.
        cacheBuffer: Math.max(0, height)
        boundsBehavior: Flickable.StopAtBounds

        /// The page at the top third of the view; every page is as tall as the first.
        readonly property real pageStep: readingDocument.pageCount > 0
                                        ? (width - 2 * Theme.space8) * readingDocument.pageAspect(0) + spacing : 0
        readonly property int topPage: count > 0 && pageStep > 0
                                       ? Math.max(0, Math.min(count - 1,
                                                              Math.floor((contentY - originY + height / 3) / pageStep)))
                                       : 0
        readonly property real lineStep: 60

        // A document opens at its first page, whatever the list's size did meanwhile.
        onCountChanged: if (count > 0) positionViewAtBeginning()

        function scrollBy(step) {
            contentY = Math.max(originY, Math.min(contentY + step, originY + contentHeight - height))
        }
        function showPage(page) {
            if (page >= 0 && page < count)
                positionViewAtIndex(page, ListView.Beginning)
        }

        delegate: Item {
            width: pages.width
            height: page.height
            ReadingPage {
                id: page
                objectName: "readingPage" + index
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(1, pages.width - 2 * Theme.space8)
                height: width * readingDocument.pageAspect(index)
                document: readingDocument
                readAloud: reader
                pageIndex: index
                Accessible.role: Accessible.Graphic
                Accessible.name: "Page " + (index + 1) + " of " + readingDocument.pageCount
                MouseArea {
                    anchors.fill: parent
                    // A click reads from the word under it.
                    onClicked: (mouse) => reader.startAt(index, mouse.x / width, mouse.y / height)
                }
            }
        }
    }

    Text {
        objectName: "readingFailed"
        visible: readingDocument.failed
        anchors.centerIn: pages
        text: "This arc cannot be shown here. Try Open instead."
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodyMediumSize
        color: Theme.inkMuted
    }
}
