import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls
import QtQuick.Layouts
import Larkmoor.Zivo

// Asks before deleting the selected books. Only "Delete" answers yes; Cancel,
// Escape or a click beside the dialog answer no.
Dialog {
    id: dialog
    objectName: "deleteConfirmationDialog"

    /// The dialog's title for the selection: "Delete this document?" or "Delete N documents?".
    property string titleText: ""
    /// The explanation for one document or several.
    property string bodyText: ""

    /// The user chose "Delete".
    signal confirmed()

    // Names the popup for a screen reader; the header that would show it is off.
    title: titleText
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    padding: Theme.space13
    topPadding: Theme.space12
    bottomPadding: Theme.space10

    Overlay.modal: Rectangle { color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.32) }

    background: Rectangle {
        radius: 18
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline
    }

    header: null
    footer: null

    // The popup's own item joins the accessibility tree only when a reader
    // starts after it exists; the content always stands for the dialog.
    contentItem: ColumnLayout {
        spacing: 0
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.titleText
        Accessible.description: dialog.bodyText
        Text {
            objectName: "deleteDialogTitle"
            Layout.fillWidth: true
            text: dialog.titleText
            wrapMode: Text.Wrap
            font.family: Theme.displayFamily
            font.pixelSize: Theme.titleLargeSize
            font.weight: Theme.titleLargeWeight
            color: Theme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.preferredHeight: 10 }
        Text {
            objectName: "deleteDialogText"
            Layout.fillWidth: true
            text: dialog.bodyText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodySmallSize
            lineHeight: 1.3
            color: Theme.inkMuted
            Accessible.role: Accessible.Paragraph
            Accessible.name: text
        }
        Item { Layout.preferredHeight: 24 }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.space4
            TextButton {
                id: cancelButton
                objectName: "deleteDialogCancel"
                text: "Cancel"
                onClicked: dialog.reject()
            }
            FilledButton {
                objectName: "deleteDialogConfirm"
                text: "Delete"
                onClicked: dialog.confirmAndClose()
            }
        }
    }

    function confirmAndClose() {
        dialog.close()
        dialog.confirmed()
    }

    /// What had the keyboard before the dialog opened; it gets it back on closing.
    property Item returnFocusTo: null

    // The safe answer has the keyboard first.
    onOpened: cancelButton.forceActiveFocus()
    // The keyboard goes back where it was, or to the screen when that has gone.
    onClosed: {
        if (returnFocusTo && returnFocusTo.visible && returnFocusTo.enabled)
            returnFocusTo.forceActiveFocus()
        else if (parent)
            parent.forceActiveFocus()
        returnFocusTo = null
    }
}
