/*
 * Stores one image in a file as a header followed by raw pixels, and maps it back without
 * decoding. key() condenses what the picture depends on into a byte string; write() puts it in the
 * header and read() gives the image back only if its own key matches byte for byte. The header is
 * the magic bytes, the key's length, the key, then width, height, bytes per line and format,
 * padded with zeros. Reader and writer must change together, and both take the pixels' position
 * from pixelOffset().
 */
#include "StartPicture.h"

#include "AppEntry.h"
#include "FeatureTourRepository.h"
#include "SetupRecord.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>
#include <memory>

#include <dlfcn.h>

namespace {

constexpr char kMagic[8] = {'Z', 'S', 'T', 'A', 'R', 'T', '1', '\n'};
/// The pixels start on a boundary the image's rows can be read from directly.
constexpr qint64 kPixelAlignment = 64;
/// Larger than any window's side in device pixels, and than QImage takes.
constexpr quint32 kMaximumSide = 32767;

// Judges a file by size and time of change without reading it. A missing file gives "-", so its
// later appearance changes the key too.
QString stamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("-");
    return QStringLiteral("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

/// The file of the App library, which holds the screens' QML and their painters.
QString appLibraryFile()
{
    Dl_info info{};
    // dladdr() names the loaded binary that contains the given function. If that fails, the empty
    // path becomes "-" in the key.
    if (dladdr(reinterpret_cast<void*>(&AppEntry::configureApplication), &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

qint64 pixelOffset(qint64 keyLength)
{
    // Magic, 4 bytes of key length, the key and four 32-bit numbers, rounded up to the alignment.
    // A key of 100 bytes makes 8 + 4 + 100 + 16 = 128, which stays 128; one of 101 bytes makes 129
    // and moves the pixels to 192.
    const qint64 header = sizeof(kMagic) + 4 + keyLength + 4 * 4;
    return (header + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
}

// Called by QImage when the last copy sharing the pixels is gone; deleting the QFile also removes
// its mapping.
void dropMapping(void* file)
{
    delete static_cast<QFile*>(file);
}

} // namespace

QByteArray StartPicture::key(QSize pixelSize, qreal devicePixelRatio, const QString& supportDirectory,
                             const QString& programFile)
{
    const QDir support(supportDirectory);
    const QStringList parts{
        QStringLiteral("%1x%2@%3").arg(pixelSize.width()).arg(pixelSize.height()).arg(devicePixelRatio),
        stamp(programFile),
        stamp(appLibraryFile()),
        QString::fromLatin1(qVersion()),
        QGuiApplication::platformName(),
        qEnvironmentVariable("QT_QUICK_BACKEND"),
        stamp(support.filePath(QString::fromLatin1(SetupRecord::kFileName))),
        stamp(support.filePath(QString::fromLatin1(FeatureTourRepository::kFileName))),
        // A letter the interface's faces lack comes from the system's fonts:
        // fontconfig's caches change when fonts are added or taken away.
        stamp(QStringLiteral("/var/cache/fontconfig")),
        stamp(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/fontconfig")),
    };
    return parts.join(QLatin1Char('|')).toUtf8();
}

std::optional<QImage> StartPicture::read(const QString& file, const QByteArray& key)
{
    auto mapped = std::make_unique<QFile>(file);
    if (!mapped->open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = mapped->size();
    const qint64 offset = pixelOffset(key.size());
    // Ensures that the whole header lies inside the mapping before anything is read from it.
    if (size < offset)
        return std::nullopt;
    uchar* bytes = mapped->map(0, size);
    if (!bytes)
        return std::nullopt;
    // No copy is made: header points into the mapping and is valid while the QFile lives.
    QByteArray header = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), offset);
    QDataStream in(header);
    char magic[sizeof(kMagic)];
    quint32 keyLength = 0;
    if (in.readRawData(magic, sizeof(magic)) != sizeof(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0)
        return std::nullopt;
    in >> keyLength;
    if (keyLength != quint32(key.size()) || header.mid(sizeof(kMagic) + 4, key.size()) != key)
        return std::nullopt;
    in.skipRawData(key.size());
    // A width of 1920 allows 7680 to 7744 bytes per line. The file's size must then match exactly,
    // so a file cut short or with extra bytes at the end is refused.
    quint32 width = 0, height = 0, bytesPerLine = 0, format = 0;
    in >> width >> height >> bytesPerLine >> format;
    // Bounded first, so that the sizes below are reckoned without overflow.
    if (in.status() != QDataStream::Ok || width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide
        || bytesPerLine < qint64(width) * 4 || bytesPerLine > qint64(width) * 4 + kPixelAlignment
        || format != QImage::Format_ARGB32_Premultiplied || size != offset + qint64(bytesPerLine) * height)
        return std::nullopt;
    // From here the image owns the file through dropMapping. On the earlier returns the unique_ptr
    // still closes it.
    QFile* owner = mapped.release();
    return QImage(bytes + offset, int(width), int(height), int(bytesPerLine), QImage::Format_ARGB32_Premultiplied,
                  dropMapping, owner);
}

bool StartPicture::write(const QString& file, const QByteArray& key, const QImage& image)
{
    // The one format read() accepts. A null image stays null and ends in false.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QByteArray header;
    {
        QDataStream out(&header, QIODevice::WriteOnly);
        out.writeRawData(kMagic, sizeof(kMagic));
        out << quint32(key.size());
        out.writeRawData(key.constData(), int(key.size()));
        out << quint32(pixels.width()) << quint32(pixels.height()) << quint32(pixels.bytesPerLine())
            << quint32(QImage::Format_ARGB32_Premultiplied);
    }
    // Fills up to the offset where read() expects the first pixel.
    header.resize(pixelOffset(key.size()), '\0');
    // QSaveFile writes to a temporary file that replaces the old one at commit(). Any step that
    // fails ends the chain before that, and the previous picture stays.
    QSaveFile out(file);
    // Owner only, like everything else the app keeps for its user.
    return out.open(QIODevice::WriteOnly) && out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && out.write(header) == header.size()
        && out.write(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes()) == pixels.sizeInBytes()
        && out.commit();
}

QString StartPicture::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/start-picture");
}
