#include "FileDigest.h"

#include "WorkerPriority.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>

#include <memory>

namespace {
constexpr qint64 kChunkBytes = 4 * 1024 * 1024;

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Digests run on threads of their own, below the window's priority, so a batch
// of large files neither delays the window nor the other background jobs.
QThreadPool& digestPool()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return threads;
    }();
    return *pool;
}
} // namespace

QCoro::Task<FileDigest> FileDigest::of(QString path)
{
    auto job = [path = std::move(path)] {
        WorkerPriority::lowerCurrentThread();
        return compute(path);
    };
    co_return co_await QtConcurrent::run(&digestPool(), std::move(job));
}

FileDigest FileDigest::compute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};

    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 read = file.read(buffer.data(), kChunkBytes);
        if (read < 0)
            return {};
        if (read == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.constData(), static_cast<std::size_t>(read)) != 1)
            return {};
        total += read;
    }
    if (total == 0)
        return {};

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    return {total, QString::fromLatin1(
                       QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex())};
}
