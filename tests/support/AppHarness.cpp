/*
 * Drives the real application inside a QQuickView on top of fake native services. Construction
 * must come first, because it sets the data folder in the environment, configures the application
 * and installs the services. Starting then writes the state files asked for, loads the root and
 * waits for an exposed window. The lookups, clicks and screenshots all work on that one window.
 */
#include "AppHarness.h"

#include "AppEntry.h"
#include "ItemSearch.h"
#include "Navigator.h"
#include "Screenshot.h"
#include "SupportDirectory.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTest>

AppHarness::AppHarness()
    : AppHarness(QString())
{
}

AppHarness::AppHarness(const QString& dataHome)
    : m_dataHome(dataHome.isEmpty() ? m_home.path() : dataHome)
{
    // The temporary folder is made in either case, so it is deleted again when the caller brings a
    // data home.
    if (!dataHome.isEmpty())
        m_home.remove();
    qputenv("XDG_DATA_HOME", m_dataHome.toLocal8Bit());
    AppEntry::configureApplication();
    NativeServices::install(services);
}

QString AppHarness::supportDir() const
{
    return SupportDirectory::path();
}

namespace {
// True only if the file opens and accepts every byte; existing contents are replaced.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}
} // namespace

bool AppHarness::start(bool setupComplete, QSize size, bool tourSeen)
{
    const QDir dir(supportDir());
    if (setupComplete && !writeFile(dir.filePath(QStringLiteral("setup.json")), R"({"complete":true})"))
        return false;
    if (tourSeen && !writeFile(dir.filePath(QStringLiteral("feature_tour.json")), R"({"seen":true})"))
        return false;
    return startAsIs(size);
}

bool AppHarness::startAsIs(QSize size)
{
    // A repeated start destroys the previous window, so item pointers taken from it become
    // invalid.
    m_view = std::make_unique<QQuickView>();
    m_view->resize(size);
    if (onViewCreated)
        onViewCreated(*m_view);
    auto task = AppEntry::start(*m_view, supportDir());
    // Only Ready ends this wait early, so a root that fails to load costs the full 10 seconds
    // before false is returned.
    if (!QTest::qWaitFor([this] { return m_view->status() == QQuickView::Ready; }, 10000))
        return false;
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view.get());
}

QQuickItem* AppHarness::root() const
{
    return m_view ? m_view->rootObject() : nullptr;
}

QQuickItem* AppHarness::currentScreen() const
{
    auto* stack = find(QStringLiteral("navigationStack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QQuickItem* AppHarness::find(const QString& objectName) const
{
    // From the window's content item: overlays such as the tour sit beside the root.
    if (!m_view)
        return nullptr;
    // The visual tree is tried first; the QObject search then reaches items that are owned by the
    // window's content but not placed in it visually.
    QQuickItem* found = findItem(m_view->contentItem(), objectName);
    return found ? found : m_view->contentItem()->findChild<QQuickItem*>(objectName);
}

void AppHarness::click(QQuickItem* item)
{
    // Needs a started view and a non-null item. An unscaled 100 by 40 item at (20, 10) is clicked
    // at (70, 30).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2.0, item->height() / 2.0));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
}

void AppHarness::screenshot(const QString& name)
{
    if (m_view)
        saveScreenshot(*m_view, name);
}
