#include "StartPictureHandover.h"

#include "Background.h"
#include "FeatureTourRepository.h"
#include "InputHold.h"
#include "Navigator.h"
#include "StartPicture.h"
#include "StartPictureItem.h"
#include "Theme.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <utility>

namespace {

/// Whether view shows the upload screen with no tour over it.
bool showsReturningStart(QQuickView& view, const QString& supportDirectory)
{
    auto* stack = view.rootObject() ? view.rootObject()->findChild<QQuickItem*>(QStringLiteral("navigationStack")) : nullptr;
    auto* screen = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    if (!screen || screen->objectName() != QLatin1String("UploadScreen"))
        return false;
    QFile tour(QDir(supportDirectory).filePath(QString::fromLatin1(FeatureTourRepository::kFileName)));
    return tour.open(QIODevice::ReadOnly) && FeatureTourRepository::seenIn(tour.readAll());
}

/// Announces every accessible element under parent anew. Built in a window
/// that is already shown, each was announced as it was made, before its role
/// and name were set, and assistive tools keep what they were told first.
void announceAgain(QAccessibleInterface* parent)
{
    if (!parent)
        return;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (!child)
            continue;
        QAccessibleEvent created(child, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
        announceAgain(child);
    }
}

} // namespace

namespace {

/// picture, whose pixels are the window's device pixels.
QImage forWindow(QImage picture, const QWindow& window)
{
    picture.setDevicePixelRatio(window.devicePixelRatio());
    return picture;
}

} // namespace

StartPictureHandover::StartPictureHandover(QQuickView& view, QImage picture, std::function<void()> pictureShown)
    : m_view(view)
    , m_item(new StartPictureItem(forWindow(std::move(picture), view), view.contentItem()))
    , m_hold(std::make_unique<InputHold>(view))
{
    if (QAccessible::isActive())
        registerQuickTypes();
    else
        QAccessible::installActivationObserver(this);
    m_view.setColor(Theme::instance().canvas);
    QObject::connect(&m_view, &QQuickWindow::frameSwapped, &m_view, std::move(pictureShown), Qt::SingleShotConnection);
    QObject::connect(&Navigator::instance(), &Navigator::firstScreenShown, m_item, [this] { handOver(); },
                     Qt::SingleShotConnection);
    m_view.show();
}

StartPictureHandover::~StartPictureHandover()
{
    QAccessible::removeActivationObserver(this);
}

void StartPictureHandover::accessibilityActiveChanged(bool active)
{
    if (active)
        registerQuickTypes();
}

void StartPictureHandover::registerQuickTypes()
{
    // Left observing until the handover: removed while Qt tells its
    // observers, another one could miss the news.
    if (std::exchange(m_quickImported, true))
        return;
    // Qt Quick looks up the type of its items' accessible properties once,
    // the first time an assistive tool asks about an item, and keeps what it
    // found then: asked before the engine has imported Qt Quick, every
    // element of the run would have no role and no name.
    QQmlComponent quick(m_view.engine());
    quick.setData("import QtQuick\nQtObject {}", QUrl());
}

void StartPictureHandover::handOver()
{
    // Qt Quick is imported by now.
    QAccessible::removeActivationObserver(this);
    delete m_item;
    m_item = nullptr;
    m_hold->release();
    announceAgain(QAccessible::queryAccessibleInterface(&m_view));
}

void StartPictureHandover::keepStartScreen(QQuickView& view, QString supportDirectory, QString file)
{
    QObject::connect(
        &Navigator::instance(), &Navigator::firstScreenShown, &view,
        [&view, supportDirectory = std::move(supportDirectory), file = std::move(file)] {
            if (!showsReturningStart(view, supportDirectory))
                return;
            const qreal ratio = view.devicePixelRatio();
            auto write = [frame = view.grabWindow(), file,
                          key = StartPicture::key(view.size() * ratio, ratio, supportDirectory,
                                                  QCoreApplication::applicationFilePath())] {
                if (!StartPicture::write(file, key, frame))
                    qWarning("The start picture could not be written to %s", qPrintable(file));
            };
            auto writing = runInBackground(std::move(write));
        },
        Qt::SingleShotConnection);
}
