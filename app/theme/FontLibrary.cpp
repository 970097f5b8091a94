#include "FontLibrary.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPromise>
#include <QResource>
#include <QtConcurrent>

#include <memory>

namespace {

/// The interface's faces (Work Sans, Bricolage Grotesque): what the first
/// screen is set in. The reading faces are needed only by the settings
/// screen's preview and the reading screen.
bool isInterfaceFace(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.startsWith(QLatin1String("WorkSans_")) || name.startsWith(QLatin1String("BricolageGrotesque_"));
}

int registerFaces(bool interface)
{
    int count = 0;
    QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isInterfaceFace(path) != interface)
            continue;
        // Registered from their bytes, not by resource path: a face named
        // by a path is read (and copied) again each time the window's
        // thread first draws with one of its styles.
        const QResource resource(path);
        const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
            : resource.uncompressedData();
        if (QFontDatabase::addApplicationFontFromData(bytes) >= 0)
            ++count;
    }
    return count;
}

struct Registration {
    QFuture<int> interface; ///< the interface's faces are in
    QFuture<int> all;       ///< every face is in
};

/// One worker registers the interface's faces, says so, lists the system's
/// fonts (which the window's thread would otherwise do at its first text),
/// then registers the reading faces while the window builds its first screen.
const Registration& registration()
{
    static const Registration started = [] {
        auto interface = std::make_shared<QPromise<int>>();
        Registration result{interface->future(), {}};
        interface->start();
        auto job = [interface] {
            const int first = registerFaces(true);
            interface->addResult(first);
            interface->finish();
            static_cast<void>(QFontDatabase::families());
            return first + registerFaces(false);
        };
        result.all = QtConcurrent::run(std::move(job));
        return result;
    }();
    return started;
}

} // namespace

int FontLibrary::load()
{
    return registration().all.result();
}

QFuture<int> FontLibrary::loadAhead()
{
    return registration().interface;
}
