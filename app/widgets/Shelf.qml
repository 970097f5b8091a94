import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

// The library's books in rows that wrap, newest first, scrolling vertically.
// The books are one item that draws those in view from images made ahead on
// workers, so thousands open and scroll at once.
Flickable {
    id: scroller
    objectName: "shelfScroller"

    /// The library screen's state: its books, select mode and the click's meaning.
    required property LibraryScreenState library

    clip: true
    // Covers moved by whole pixels are copied from their images as they are.
    pixelAligned: true
    boundsBehavior: Flickable.StopAtBounds
    topMargin: Theme.space5
    bottomMargin: Theme.space11
    leftMargin: 6
    rightMargin: 0
    contentWidth: width - leftMargin - rightMargin
    contentHeight: books.height

    ScrollBar.vertical: PageScrollBar {
        policy: ScrollBar.AsNeeded
        scrolls: "Your documents"
    }

    ShelfView {
        id: books
        objectName: "shelf"
        width: scroller.contentWidth
        height: implicitHeight
        model: scroller.library.shelf
        selectMode: scroller.library.selectMode
        flickable: scroller
        viewportTop: scroller.contentY
        viewportHeight: scroller.height
        Accessible.role: Accessible.List
        Accessible.name: "Your documents"
        onActivated: index => scroller.library.activate(index)
    }
}
