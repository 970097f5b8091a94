/*
 * Shows or opens a file through the desktop, with the slow work kept off the caller's thread.
 * Revealing takes two steps: a blocking D-Bus call on a worker, then, if that brings no proper
 * reply, a launch of the containing folder through NativeServices. Opening goes straight to
 * NativeServices.
 */
#include "FileActions.h"

#include "Background.h"
#include "NativeServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QJSEngine>
#include <QQmlEngine>
#include <QUrl>

FileActions& FileActions::instance()
{
    static FileActions* actions = new FileActions;
    return *actions;
}

FileActions* FileActions::create(QQmlEngine*, QJSEngine*)
{
    FileActions* actions = &instance();
    // Without this the QML engine could take ownership and delete the object that instance() keeps
    // handing out.
    QJSEngine::setObjectOwnership(actions, QJSEngine::CppOwnership);
    return actions;
}

namespace {
// Blocks until the file manager answers; run it on a worker.
bool showItemsOnSessionBus(const QString& uri)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{uri} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, FileActions::kShowItemsTimeoutMs);
    // An error reply and a timeout both count as not shown, which leads the caller to the folder
    // instead.
    return reply.type() == QDBusMessage::ReplyMessage;
}
} // namespace

QCoro::Task<bool> FileActions::revealInFileManager(QString path)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    const QString uri = QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
    auto job = [uri] { return showItemsOnSessionBus(uri); };
    const bool shown = co_await runInBackground(std::move(job));
    if (shown)
        co_return true;
    if (!NativeServices::isInstalled())
        co_return false;
    try {
        // Awaited inside the try, since an exception from launch() surfaces at the co_await.
        co_return co_await NativeServices::instance().launch(QUrl::fromLocalFile(info.absolutePath()));
    } catch (const std::exception& e) {
        qCWarning(lcPlatform) << "the folder of" << absolute << "could not be shown -" << e.what();
        co_return false;
    }
}

QCoro::Task<void> FileActions::openWithDefaultApp(QString path)
{
    if (!NativeServices::isInstalled())
        co_return;
    co_await NativeServices::instance().launch(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QCoro::QmlTask FileActions::open(const QString& path)
{
    return openWithDefaultApp(path);
}
