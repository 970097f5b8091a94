import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

// Tunes the four numeric reading settings against a live preview. Every
// change is saved by the screen's settings holder; there is no apply button.
Rectangle {
    id: screen
    objectName: "SettingsScreen"
    color: Theme.canvas
    // Escape leaves as the back button does.
    Keys.onEscapePressed: Navigator.pop()

    /// The screen's settings holder, created with the screen and closed with it.
    readonly property alias cubit: cubit
    /// The compact bar shows once the page has scrolled past the header's first 64 pixels.
    readonly property bool showStickyBar: scroll.contentY > 64
    /// The bottom strip a message in the message bar may take: its margin,
    /// two lines of text and a gap above it.
    readonly property real messageBand: 96

    SettingsCubit {
        id: cubit
    }
    Component.onCompleted: cubit.open()
    // Writes a change that is still waiting for its timer.
    Component.onDestruction: cubit.leave()

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: width
        // Room at the end to move the last controls clear of a message.
        contentHeight: page.implicitHeight + page.y + screen.messageBand
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: PageScrollBar { scrolls: "Settings" }

        Column {
            id: page
            y: 24
            width: Math.min(760, scroll.width - 48)
            x: (scroll.width - width) / 2
            spacing: Theme.space11

            PageHeader {
                title: "Settings"
            }
            ReadingSection {
                id: section
                width: parent.width
                cubit: cubit
            }
        }
    }

    // The control the keyboard moves to scrolls into view, clear of the sticky bar.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const item = screen.Window.activeFocusItem
            let inPage = false
            for (let p = item; p && !inPage; p = p.parent)
                inPage = p === page
            if (!inPage)
                return
            const top = item.mapToItem(scroll.contentItem, 0, 0).y
            scroll.contentY = ScrollReveal.contentYShowing(scroll.contentY, scroll.height, scroll.contentHeight,
                                                           top, top + item.height, 64)
        }
    }

    // A message (a setting not saved) shows along the bottom edge, where the
    // typeface buttons often are: the page moves them clear of it.
    Connections {
        target: MessageBar
        function onMessageChanged() {
            if (MessageBar.message.length === 0)
                return
            const choice = section.typefaces
            const top = choice.mapToItem(scroll.contentItem, 0, 0).y
            scroll.contentY = ScrollReveal.contentYClearOfBottom(scroll.contentY, scroll.height, scroll.contentHeight,
                                                                 top, top + choice.height, screen.messageBand)
        }
    }

    StickyBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Settings"
        shown: screen.showStickyBar
    }

    SavedToast {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space15
        cubit: cubit
    }
}
