#pragma once

#include <QCoroTask>
#include <QString>

class QQmlEngine;
class QQuickView;

/// @brief The App library's entry point, called by the host once its window exists.
class AppEntry {
public:
    /// Names the application (which fixes the support directory) and starts
    /// registering the typefaces. Call before the window is made.
    static void configureApplication();

    /// Returns once the interface's typefaces are registered (at once, mostly:
    /// the worker started by configureApplication() is usually done). Make the
    /// window after it, so that its first screen finds them; the reading faces
    /// follow while it builds, and the first screen has no text that a change
    /// of the font database would lay out again.
    static void waitForTypefaces();

    /// Sets engine up as start() does and compiles the root and the upload
    /// screen into its cache, where start() finds them. Creates nothing, so it
    /// may run while the typefaces register, before the window exists.
    static void compileAhead(QQmlEngine& engine);

    /// Decides the start screen from the set-up record in supportDirectory and
    /// loads the root into view; returns once the root is built.
    static QCoro::Task<void> start(QQuickView& view, QString supportDirectory);

    /// Work for once the window has drawn its first frame: reads the library
    /// and the reading settings ahead, so that their first use does not wait
    /// for the disk, gives
    /// the windows the logo as their icon, and cleans up arcs/ after a run
    /// that ended between a PDF and its library entry.
    static void afterFirstFrame();

    /// The root's QML address.
    static constexpr const char* kRootUrl = "qrc:/Larkmoor/Zivo/LarkmoorApp.qml";
};
