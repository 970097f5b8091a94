import QtQuick
import Larkmoor.Zivo

// The application's home: the header, the drop zone with the files handed
// to it, and the way to the library. It owns the upload queue; conversions
// keep running while other screens cover it.
Rectangle {
    id: screen
    objectName: "UploadScreen"
    color: Theme.canvas

    /// The screen's upload queue; it ends with the screen.
    property UploadQueueCubit queue: UploadQueueCubit { objectName: "uploadQueue" }
    /// The intake of the files handed to the drop zone, working on this screen's queue.
    property FileIntake controller: FileIntake { objectName: "fileIntake" }

    /// The controls the feature tour points at.
    readonly property alias header: header
    readonly property alias dropzone: dropzone
    readonly property alias titlebar: titlebar
    readonly property alias libraryButton: libraryButton
    /// Room the message bar leaves free at the bottom: the library button's row.
    readonly property real messageBarClearance: content.anchors.bottomMargin + libraryButtonSlot.height

    // The drop zone works on this screen's queue, whichever drop zone it is.
    function attachQueue() {
        if (controller)
            controller.queue = queue
    }
    onControllerChanged: attachQueue()
    Component.onCompleted: attachQueue()
    Component.onDestruction: queue.close()

    Titlebar {
        id: titlebar
        anchors.left: parent.left
        anchors.right: parent.right
        showLogo: false
    }

    // The update banner goes here, directly under the title bar; empty, it takes no room.
    Item {
        id: updateBannerSlot
        objectName: "updateBannerSlot"
        anchors.top: titlebar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: childrenRect.height

        UpdateBanner {
            width: parent.width
        }
    }

    Item {
        id: content
        objectName: "uploadContent"
        anchors.top: updateBannerSlot.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.space18
        anchors.rightMargin: Theme.space18
        anchors.topMargin: Theme.space14
        anchors.bottomMargin: Theme.space13

        NewArcHeader {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
        }

        Dropzone {
            id: dropzone
            anchors.top: header.bottom
            anchors.topMargin: Theme.space12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: libraryButtonSlot.top
            anchors.bottomMargin: libraryButtonSlot.height > 0 ? Theme.space9 : 0
            controller: screen.controller
        }

        // The "My Library" button goes here, below the drop zone, left-aligned.
        Item {
            id: libraryButtonSlot
            objectName: "libraryButtonSlot"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: childrenRect.width
            height: childrenRect.height

            MyLibraryButton {
                id: libraryButton
            }
        }
    }

    // The one-time tour of this screen's four controls.
    FeatureTourHost {
        anchors.fill: parent
        FeatureTourTarget { step: "newArc"; target: header }
        FeatureTourTarget { step: "dropzone"; target: dropzone }
        FeatureTourTarget { step: "library"; target: libraryButton }
        FeatureTourTarget { step: "settings"; target: titlebar.settingsButton }
    }
}
