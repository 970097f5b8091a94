import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

// The library's books in rows that wrap, newest first, scrolling vertically.
// Only the books in view (and a short margin) are built, so thousands open
// and scroll at once.
GridView {
    id: shelf
    objectName: "shelf"

    /// The library screen's state: its books, select mode and the click's meaning.
    required property LibraryScreenState library

    /// Least room between two books side by side.
    readonly property real gap: 24
    /// As many books to a row as the width allows; the spare room goes between them.
    readonly property int columns: Math.max(1, Math.floor((width - leftMargin - rightMargin + gap) / (140 + gap)))

    model: library.shelf
    clip: true
    reuseItems: true
    // Covers moved by whole pixels are copied from their images; between
    // pixels each would be drawn anew at every frame of a wheel or a flick.
    pixelAligned: true
    cellWidth: Math.floor((width - leftMargin - rightMargin) / columns)
    cellHeight: 182 + 12 + 36 + 4 + 18 + 28
    boundsBehavior: Flickable.StopAtBounds
    topMargin: Theme.space5
    bottomMargin: Theme.space11
    leftMargin: 6
    rightMargin: 0

    activeFocusOnTab: true
    keyNavigationEnabled: true
    currentIndex: -1
    Accessible.role: Accessible.List
    Accessible.name: "Your documents"
    Keys.onReturnPressed: library.activate(currentIndex)
    Keys.onEnterPressed: library.activate(currentIndex)
    Keys.onSpacePressed: library.activate(currentIndex)
    onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

    ScrollBar.vertical: PageScrollBar {
        policy: ScrollBar.AsNeeded
        scrolls: "Your documents"
    }

    delegate: BookCard {
        required property int index
        required property var model

        width: 140
        entryId: model.entryId
        title: model.title
        meta: model.meta
        arcedAddress: model.arcedAddress
        originalAddress: model.originalAddress
        pdfPath: model.pdfPath
        coverTitle: model.coverTitle
        coverLines: model.coverLines
        selected: model.selected
        selectMode: shelf.library.selectMode
        actionable: shelf.library.selectMode || model.hasPdf
        keyboardCurrent: shelf.activeFocus && GridView.isCurrentItem
        onActivated: {
            shelf.currentIndex = index
            shelf.library.activate(index)
        }
    }
}
