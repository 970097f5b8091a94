#include "UploadThread.h"

#include "ArcApiClient.h"
#include "WorkerPriority.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>
#include <QThread>

#include <memory>

namespace {

// Runs on the upload thread; its objects (manager, reply, file) live there too.
QCoro::Task<void> upload(std::shared_ptr<QPromise<ArcResult>> promise, QUrl baseUrl, QString path,
                         ReadingSettings settings, ArcFolder arcs)
{
    try {
        const ArcApiClient client(std::move(baseUrl));
        promise->addResult(co_await client.arcFile(path, settings, arcs));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

} // namespace

QObject* UploadThread::context()
{
    static QObject* const object = [] {
        // Both live as long as the process; the thread stops with the application.
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("uploads"));
        auto* context = new QObject;
        context->moveToThread(thread);
        thread->start();
        QMetaObject::invokeMethod(context, [] { WorkerPriority::lowerCurrentThread(); }, Qt::QueuedConnection);
        if (auto* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, thread, [thread] {
                thread->quit();
                thread->wait();
            }, Qt::DirectConnection);
        }
        return context;
    }();
    return object;
}

QCoro::Task<ArcResult> UploadThread::arcFile(QUrl baseUrl, QString path, ReadingSettings settings, ArcFolder arcs)
{
    auto promise = std::make_shared<QPromise<ArcResult>>();
    QFuture<ArcResult> future = promise->future();
    promise->start();
    auto start = [promise, baseUrl = std::move(baseUrl), path = std::move(path), settings = std::move(settings),
                  arcs = std::move(arcs)] {
        auto running = upload(promise, baseUrl, path, settings, arcs);
    };
    QMetaObject::invokeMethod(context(), std::move(start), Qt::QueuedConnection);
    co_return co_await future;
}
