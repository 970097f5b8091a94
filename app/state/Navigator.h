#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class FileIntake;
class QQmlEngine;
class QJSEngine;
struct Conversion;
struct QueuedFile;

/// @brief The one navigation stack's moves, callable from QML and C++.
///
/// Each screen is opened by its own operation with typed arguments; one table
/// holds every screen's QML file and transition. The root view performs the
/// moves on its ScreenStack.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief Number of screens on the stack, kept by the root view.
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    /// The screens of the stack.
    enum class Screen { onboarding, upload, settings, library, compare, arcFailed, connectionLost, reading };
    Q_ENUM(Screen)
    /// How a screen arrives and leaves: the standard page transition or a plain fade.
    enum class Transition { standard, fade };
    Q_ENUM(Transition)

    static Navigator* create(QQmlEngine*, QJSEngine*);
    static Navigator& instance();

    /// Address of a screen's QML file.
    [[nodiscard]] static QUrl screenUrl(Screen screen);
    /// How a screen moves, in both directions.
    [[nodiscard]] static Transition transitionOf(Screen screen);
    /// The bottom screen: the upload screen once set-up is complete, the onboarding before.
    [[nodiscard]] static Screen startScreen(bool setupComplete);
    /// @brief Address of the start screen, for the root's stack.
    Q_INVOKABLE QString startScreenUrl(bool setupComplete) const;

    /// Pushes the compare screen of a library entry; an entry without a PDF opens nothing.
    void showCompare(const Conversion& entry);
    /// @brief Pushes the reading screen of an arced PDF (the compare screen's "Read").
    Q_INVOKABLE void showReading(const QString& title, const QString& pdfPath, const QString& documentId);
    /// Pushes the failure screen of a failed queued file; "Remove doc" takes it out of intake's queue.
    void showArcFailed(const QueuedFile& file, FileIntake* intake);
    /// Pushes the connection-lost screen over intake's waiting batch.
    void showConnectionLost(FileIntake* intake);
    /// @brief Pushes the settings screen (the title bar's settings button).
    Q_INVOKABLE void showSettings();
    /// @brief Pushes the library screen.
    void showLibrary();
    /// Puts a new upload screen in place of the current one (the end of the onboarding).
    void replaceWithUpload();
    /// @brief Removes the current screen when one lies below it; does nothing otherwise.
    Q_INVOKABLE void pop();

    [[nodiscard]] int depth() const { return m_depth; }
    /// Kept by the root view's stack.
    void setDepth(int depth);
    /// Said by the root view's stack once its first screen is on the window.
    void reportFirstScreenShown();

signals:
    void pushRequested(const QString& url, const QVariantMap& properties, bool fade);
    void replaceRequested(const QString& url, const QVariantMap& properties, bool fade);
    void popRequested();
    void depthChanged();
    /// The window has drawn the first screen; emitted once per run.
    void firstScreenShown();

private:
    Navigator() = default;
    void push(Screen screen, const QVariantMap& properties = {});

    int m_depth = 0;
    bool m_firstScreenShown = false;
};
