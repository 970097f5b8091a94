import QtQuick
import Larkmoor.Zivo

// One book on the library's shelf, 140 wide: its cover, the file name and a
// meta line (kind and size). A click opens or selects it, as its state decides.
Item {
    id: card
    objectName: "bookCard"

    /// The library entry's id.
    property string entryId: ""
    /// The full file name.
    property string title: ""
    /// The source kind and size: "PDF · 1.2 MB".
    property string meta: ""
    property alias arcedAddress: cover.arcedAddress
    property alias originalAddress: cover.originalAddress
    property alias pdfPath: cover.pdfPath
    property alias coverTitle: cover.coverTitle
    property alias coverLines: cover.coverLines
    property alias selected: cover.selected
    property alias selectMode: cover.selectMode
    /// Whether a click does something here (the hand cursor); a book without
    /// a PDF outside select mode keeps the ordinary arrow.
    property bool actionable: false
    /// True while the keyboard is on this book.
    property bool keyboardCurrent: false

    /// A click or Enter/Space on the book.
    signal activated()

    implicitWidth: 140
    implicitHeight: column.implicitHeight

    Accessible.role: card.selectMode ? Accessible.CheckBox : Accessible.Button
    Accessible.name: card.selectMode && card.selected ? card.title + ", selected" : card.title
    Accessible.description: card.meta
    Accessible.checkable: card.selectMode
    Accessible.checked: card.selected
    Accessible.onPressAction: card.activated()
    Accessible.onToggleAction: card.activated()

    Column {
        id: column
        width: parent.width
        spacing: 0

        Cover {
            id: cover
            width: 140
            height: 182
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "bookTitle"
            width: parent.width
            text: card.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.smallTextSize
            font.weight: Font.DemiBold
            lineHeight: 1.1
            color: Theme.ink
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "bookMeta"
            width: parent.width
            text: card.meta
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.captionSize
            color: Theme.inkMuted
        }
    }

    // The keyboard's place on the shelf, around the cover.
    FocusRing {
        parent: cover
        shown: card.keyboardCurrent
        targetRadius: cover.cornerRadius
        gap: 4
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: card.actionable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.activated()
    }
}
