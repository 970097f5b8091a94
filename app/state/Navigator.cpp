/*
 * Turns requests to open, replace or close a screen into signals, and leaves the stack itself to
 * whoever listens. Opening a screen packs its arguments into a property map and goes through push,
 * which looks up the screen's address and transition in one table and emits pushRequested. A
 * request does not change the depth here: setDepth reports it back, and pop relies on that figure.
 * One instance serves both C++ callers and the QML engine.
 */
#include "Navigator.h"

#include "Conversion.h"
#include "FileIntake.h"
#include "QueuedFile.h"
#include "ReadingLibrary.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <array>

namespace {

/// One screen's QML file (below the module's folder) and how it moves.
struct Route {
    Navigator::Screen screen;
    const char* file;
    Navigator::Transition transition;
};

// The connection-lost screen fades in and out over the upload screen; all others slide.
constexpr std::array kRoutes{
    Route{Navigator::Screen::onboarding, "screens/onboarding/OnboardingScreen.qml", Navigator::Transition::standard},
    Route{Navigator::Screen::upload, "screens/UploadScreen.qml", Navigator::Transition::standard},
    Route{Navigator::Screen::settings, "screens/SettingsScreen.qml", Navigator::Transition::standard},
    Route{Navigator::Screen::library, "screens/HomeScreen.qml", Navigator::Transition::standard},
    Route{Navigator::Screen::compare, "screens/CompareScreen.qml", Navigator::Transition::standard},
    Route{Navigator::Screen::arcFailed, "screens/ArcFailedScreen.qml", Navigator::Transition::standard},
    Route{Navigator::Screen::connectionLost, "screens/ConnectionLostScreen.qml", Navigator::Transition::fade},
    Route{Navigator::Screen::reading, "Reading/screens/reading/ReadingScreen.qml", Navigator::Transition::standard},
};

// Searches the table row by row and returns a reference into it, which stays valid for the whole
// run. Each Screen value needs a row in kRoutes: a value without one reaches Q_UNREACHABLE, which
// is undefined behaviour in a release build.
const Route& routeOf(Navigator::Screen screen)
{
    for (const Route& route : kRoutes) {
        if (route.screen == screen)
            return route;
    }
    Q_UNREACHABLE();
}

QString textOrEmpty(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

} // namespace

Navigator& Navigator::instance()
{
    static Navigator* navigator = new Navigator;
    return *navigator;
}

Navigator* Navigator::create(QQmlEngine*, QJSEngine*)
{
    Navigator* navigator = &instance();
    // The engine would otherwise own the object it gets from create and delete it, while
    // instance() still hands it to C++ callers.
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

QUrl Navigator::screenUrl(Screen screen)
{
    return QUrl(QStringLiteral("qrc:/Larkmoor/Zivo/") + QLatin1String(routeOf(screen).file));
}

Navigator::Transition Navigator::transitionOf(Screen screen)
{
    return routeOf(screen).transition;
}

Navigator::Screen Navigator::startScreen(bool setupComplete)
{
    return setupComplete ? Screen::upload : Screen::onboarding;
}

QString Navigator::startScreenUrl(bool setupComplete) const
{
    return screenUrl(startScreen(setupComplete)).toString();
}

void Navigator::push(Screen screen, const QVariantMap& properties)
{
    // The last argument is true only for a fading screen: connectionLost sends true, settings
    // sends false.
    emit pushRequested(screenUrl(screen).toString(), properties, transitionOf(screen) == Transition::fade);
}

void Navigator::showCompare(const Conversion& entry)
{
    if (!entry.pdfPath)
        return;
    QVariantMap properties{
        {QStringLiteral("title"), entry.title},
        {QStringLiteral("pdfPath"), *entry.pdfPath},
        {QStringLiteral("documentId"), entry.id},
    };
    // A preview that is not there stays unset: the screen shows its placeholder.
    if (entry.previewUrl)
        properties.insert(QStringLiteral("previewUrl"), *entry.previewUrl);
    if (entry.originalPreviewUrl)
        properties.insert(QStringLiteral("originalPreviewUrl"), *entry.originalPreviewUrl);
    push(Screen::compare, properties);
}

// Tests the path first, so an empty one never triggers the library load; a failed load also opens
// nothing.
void Navigator::showReading(const QString& title, const QString& pdfPath, const QString& documentId)
{
    // The screen's library is loaded on its first use, not at start.
    if (pdfPath.isEmpty() || !ReadingLibrary::load())
        return;
    push(Screen::reading, {
                              {QStringLiteral("title"), title},
                              {QStringLiteral("pdfPath"), pdfPath},
                              {QStringLiteral("documentId"), documentId},
                          });
}

// Absent optionals become empty strings, so the screen gets the same five properties for every
// file. Only the intake pointer is passed on, not its ownership.
void Navigator::showArcFailed(const QueuedFile& file, FileIntake* intake)
{
    push(Screen::arcFailed, {
                                {QStringLiteral("title"), file.name},
                                {QStringLiteral("originalPreviewUrl"), textOrEmpty(file.previewUrl)},
                                {QStringLiteral("fileId"), file.id},
                                {QStringLiteral("failureReason"), textOrEmpty(file.failureReason)},
                                {QStringLiteral("intake"), QVariant::fromValue(intake)},
                            });
}

void Navigator::showConnectionLost(FileIntake* intake)
{
    push(Screen::connectionLost, {{QStringLiteral("intake"), QVariant::fromValue(intake)}});
}

void Navigator::showSettings()
{
    push(Screen::settings);
}

void Navigator::showLibrary()
{
    push(Screen::library);
}

void Navigator::replaceWithUpload()
{
    emit replaceRequested(screenUrl(Screen::upload).toString(), {}, transitionOf(Screen::upload) == Transition::fade);
}

void Navigator::pop()
{
    // Keeps the bottom screen: at depth 2 the request goes out, at depth 1 or the initial 0 it is
    // dropped.
    if (m_depth > 1)
        emit popRequested();
}

void Navigator::setDepth(int depth)
{
    if (depth == m_depth)
        return;
    m_depth = depth;
    emit depthChanged();
}

void Navigator::reportFirstScreenShown()
{
    if (m_firstScreenShown)
        return;
    // Set before the signal, so a listener that calls back in cannot cause a second emission.
    m_firstScreenShown = true;
    emit firstScreenShown();
}
