#include "FileDigest.h"

#include "ReadingThreads.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QLibrary>

#include <openssl/evp.h>

#include <cerrno>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {
// Every file of a drop is read at once, each on its own thread: small pieces
// keep sixty of them to a few megabytes, and are as fast as large ones.
constexpr qint64 kChunkBytes = 256 * 1024;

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

/// Reads fd from its start in pieces into add; the number of bytes read, or -1 when a read fails.
qint64 readInPieces(int fd, const std::function<bool(const char*, qint64)>& add)
{
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // By offset: the descriptor's own position is nobody's business here.
        const ssize_t read = ::pread(fd, buffer.data(), static_cast<size_t>(kChunkBytes), static_cast<off_t>(total));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            return total;
        if (!add(buffer.constData(), read))
            return -1;
        total += read;
    }
}

FileDigest withCrypto(int fd, const Crypto& crypto)
{
    auto freeContext = [&crypto](EVP_MD_CTX* context) { crypto.contextFree(context); };
    std::unique_ptr<EVP_MD_CTX, decltype(freeContext)> context(crypto.contextNew(), freeContext);
    if (!context || crypto.init(context.get(), crypto.sha256(), nullptr) != 1)
        return {};
    const qint64 total = readInPieces(fd, [&](const char* bytes, qint64 size) {
        return crypto.update(context.get(), bytes, static_cast<std::size_t>(size)) == 1;
    });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (total <= 0 || crypto.final(context.get(), digest, &length) != 1)
        return {};
    return {total, QString::fromLatin1(
                       QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex())};
}

FileDigest withQt(int fd)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 total = readInPieces(fd, [&hash](const char* bytes, qint64 size) {
        hash.addData(QByteArrayView(bytes, size));
        return true;
    });
    if (total <= 0)
        return {};
    return {total, QString::fromLatin1(hash.result().toHex())};
}

} // namespace

QCoro::Task<FileDigest> FileDigest::of(SourceHandle source)
{
    if (source.kind() != SourceHandle::Kind::regular)
        co_return FileDigest{};
    auto job = [source = std::move(source)] { return compute(source); };
    co_return co_await ReadingThreads::run(std::move(job));
}

FileDigest FileDigest::compute(const SourceHandle& source)
{
    if (source.kind() != SourceHandle::Kind::regular)
        return {};
    const Crypto& crypto = Crypto::instance();
    return crypto.loaded() ? withCrypto(source.descriptor(), crypto) : withQt(source.descriptor());
}
