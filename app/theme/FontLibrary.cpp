#include "FontLibrary.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>
#include <QtConcurrent>

int FontLibrary::load()
{
    // A function-local static: a second caller waits for the first one's registration.
    static const int loaded = [] {
        int count = 0;
        QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
        while (it.hasNext()) {
            // Registered from their bytes, not by resource path: a face named
            // by a path is read (and copied) again each time the window's
            // thread first draws with one of its styles.
            const QResource resource(it.next());
            const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
                : resource.uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(bytes) >= 0)
                ++count;
        }
        // The system's fonts are listed here too, not by the window's thread
        // when it lays out its first text.
        static_cast<void>(QFontDatabase::families());
        return count;
    }();
    return loaded;
}

QFuture<int> FontLibrary::loadAhead()
{
    static const QFuture<int> registering = QtConcurrent::run(&FontLibrary::load);
    return registering;
}
