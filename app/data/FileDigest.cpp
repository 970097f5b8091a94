#include "FileDigest.h"

#include "WorkerPriority.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QLibrary>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>

#include <functional>
#include <memory>

namespace {
constexpr qint64 kChunkBytes = 4 * 1024 * 1024;

// The system's crypto library hashes about twice as fast as Qt's own code. It
// is loaded with the first digest, not with the application: loading it costs
// the start-up time of a library its first screen never uses.
struct Crypto {
    decltype(&EVP_MD_CTX_new) contextNew = nullptr;
    decltype(&EVP_MD_CTX_free) contextFree = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;

    [[nodiscard]] bool loaded() const { return contextNew && contextFree && sha256 && init && update && final; }

    static const Crypto& instance()
    {
        static const Crypto crypto = [] {
            Crypto c;
            QLibrary library(QStringLiteral("crypto"), 3);
            if (!library.load())
                return c;
            c.contextNew = reinterpret_cast<decltype(c.contextNew)>(library.resolve("EVP_MD_CTX_new"));
            c.contextFree = reinterpret_cast<decltype(c.contextFree)>(library.resolve("EVP_MD_CTX_free"));
            c.sha256 = reinterpret_cast<decltype(c.sha256)>(library.resolve("EVP_sha256"));
            c.init = reinterpret_cast<decltype(c.init)>(library.resolve("EVP_DigestInit_ex"));
            c.update = reinterpret_cast<decltype(c.update)>(library.resolve("EVP_DigestUpdate"));
            c.final = reinterpret_cast<decltype(c.final)>(library.resolve("EVP_DigestFinal_ex"));
            return c;
        }();
        return crypto;
    }
};

/// Reads file in pieces into add; the number of bytes read, or -1 when a read fails.
qint64 readInPieces(QFile& file, const std::function<bool(const char*, qint64)>& add)
{
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 read = file.read(buffer.data(), kChunkBytes);
        if (read < 0)
            return -1;
        if (read == 0)
            return total;
        if (!add(buffer.constData(), read))
            return -1;
        total += read;
    }
}

FileDigest withCrypto(QFile& file, const Crypto& crypto)
{
    auto freeContext = [&crypto](EVP_MD_CTX* context) { crypto.contextFree(context); };
    std::unique_ptr<EVP_MD_CTX, decltype(freeContext)> context(crypto.contextNew(), freeContext);
    if (!context || crypto.init(context.get(), crypto.sha256(), nullptr) != 1)
        return {};
    const qint64 total = readInPieces(file, [&](const char* bytes, qint64 size) {
        return crypto.update(context.get(), bytes, static_cast<std::size_t>(size)) == 1;
    });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (total <= 0 || crypto.final(context.get(), digest, &length) != 1)
        return {};
    return {total, QString::fromLatin1(
                       QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex())};
}

FileDigest withQt(QFile& file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 total = readInPieces(file, [&hash](const char* bytes, qint64 size) {
        hash.addData(QByteArrayView(bytes, size));
        return true;
    });
    if (total <= 0)
        return {};
    return {total, QString::fromLatin1(hash.result().toHex())};
}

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
    const Crypto& crypto = Crypto::instance();
    return crypto.loaded() ? withCrypto(file, crypto) : withQt(file);
}
