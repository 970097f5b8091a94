#pragma once

#include "FakeNativeServices.h"

#include <QQuickView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QQuickItem;

/// The real App in an offscreen window, with a fresh support directory and
/// fake native services. Construct it before anything asks for the support
/// directory: it points XDG_DATA_HOME at a temporary folder.
class AppHarness {
public:
    AppHarness();
    /// The app over an existing data home (XDG_DATA_HOME) that it leaves in
    /// place: a second start over what an earlier run wrote.
    explicit AppHarness(const QString& dataHome);

    /// Starts the root with setup.json saying complete or not; true once the root is ready.
    /// Unless tourSeen is false, feature_tour.json says the tour was seen, so
    /// it does not cover the upload screen.
    bool start(bool setupComplete = true, QSize size = {900, 736}, bool tourSeen = true);
    /// Starts the root over the support directory as it is, writing nothing first.
    bool startAsIs(QSize size = {900, 736});
    /// The data home XDG_DATA_HOME points at.
    [[nodiscard]] QString dataHome() const { return m_dataHome; }

    [[nodiscard]] QString supportDir() const;
    [[nodiscard]] QQuickView& view() { return *m_view; }
    [[nodiscard]] QQuickItem* root() const;
    /// The item on top of the navigation stack.
    [[nodiscard]] QQuickItem* currentScreen() const;
    /// The first item in the window with this objectName.
    [[nodiscard]] QQuickItem* find(const QString& objectName) const;
    /// Clicks the centre of item with the left button.
    void click(QQuickItem* item);
    /// Saves a picture of the window under LARKMOOR_SCREENSHOT_DIR, when that is set.
    void screenshot(const QString& name);

    std::shared_ptr<FakeNativeServices> services = std::make_shared<FakeNativeServices>();
    /// Called with each new window before the root is loaded into it.
    std::function<void(QQuickView&)> onViewCreated;

private:
    QTemporaryDir m_home;
    QString m_dataHome;
    std::unique_ptr<QQuickView> m_view;
};
