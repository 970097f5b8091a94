/*
 * Prepares what a fuzz harness needs before it calls the code under test: an application object,
 * and the raw input as a byte array, as several parts or as a file on disk. A failed write aborts,
 * so a harness never runs on a stale or partial file.
 */
#include "FuzzInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace FuzzInput {

void start(bool gui)
{
    // Made once and never destroyed: the process ends without tearing Qt
    // down after the statics it leans on are gone.
    static QCoreApplication* app = nullptr;
    // The first call decides the kind of application; a later gui is ignored.
    if (app)
        return;
    // Static because Qt keeps referring to argc and argv after the constructor.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QGuiApplication(argc, argv);
    } else {
        app = new QCoreApplication(argc, argv);
    }
}

QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// With count 2, "200\na: b\n----\nbody" gives "200\na: b" and "body". Once the last part is
// reached, a further "----" is kept as text. The count must be at least 1.
QList<QByteArray> parts(const QByteArray& input, int count)
{
    QList<QByteArray> result(count);
    int part = 0;
    bool first = true;
    for (const QByteArray& line : input.split('\n')) {
        if (line == "----" && part + 1 < count) {
            ++part;
            first = true;
            continue;
        }
        if (!first)
            result[part] += '\n';
        result[part] += line;
        first = false;
    }
    return result;
}

QString file(const QByteArray& input, const QString& suffix)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/larkmoor-fuzz-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("input") + suffix);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(input) != input.size())
        std::abort();
    return path;
}

} // namespace FuzzInput
