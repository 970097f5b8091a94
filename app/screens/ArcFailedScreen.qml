import QtQuick
import Larkmoor.Zivo

// A document that could not be converted: the original, a faint dotted
// arrow and a torn page, with "Remove doc" and the way back.
Rectangle {
    id: screen
    objectName: "ArcFailedScreen"
    color: Theme.canvas
    // Escape leaves as the back link does.
    Keys.onEscapePressed: Navigator.pop()

    /// The file name of the document that failed.
    property string title: ""
    /// Address of the original's preview, or nothing.
    property var originalPreviewUrl
    /// Why it failed, in plain words; empty when nothing more is known.
    property string failureReason: ""
    /// The queued file this screen is about.
    property string fileId: ""
    /// The intake whose queue holds the file.
    property FileIntake intake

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
    FailedBadge {
        id: badge
        anchors.top: back.bottom
        anchors.topMargin: Theme.space6
        anchors.left: parent.left
        anchors.leftMargin: Theme.space16
    }
    // Under the heading, aligned with its words rather than its circle.
    Text {
        id: reason
        objectName: "failureReason"
        anchors.top: badge.bottom
        anchors.topMargin: visible ? Theme.space3 : 0
        anchors.left: badge.left
        anchors.leftMargin: badge.textInset
        width: Math.min(560, screen.width - x - 36)
        height: visible ? implicitHeight : 0
        visible: text.length > 0
        text: screen.failureReason
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodyMediumSize
        lineHeight: 1.2
        color: Theme.inkMuted
        Accessible.role: Accessible.Paragraph
        Accessible.name: text
    }

    ComparisonRow {
        objectName: "comparisonStage"
        anchors.top: reason.bottom
        anchors.topMargin: Theme.space11
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space15
        failed: true
        source: FileSourceColumn {
            fileName: screen.title
            previewUrl: screen.originalPreviewUrl ? String(screen.originalPreviewUrl) : ""
        }
        result: FailedColumn {
            onRemoveRequested: {
                // The file leaves the queue before the screen closes.
                if (screen.intake)
                    screen.intake.removeFile(screen.fileId)
                Navigator.pop()
            }
        }
    }
}
