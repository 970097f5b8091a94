// Digest throughput: FileDigest against `openssl dgst -sha256` on the same
// file in the same run. Usage: bench_digest [file] (default: a new 1 GiB file).
#include "FileDigest.h"
#include "SourceHandle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Repeats one 8 MiB random block until size bytes are written; the default 1 GiB takes 128 writes.
// Returns false if the file can't be opened or a write fails.
bool makeFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(8 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes, and so the same digest, on each run.
    QRandomGenerator random(42);
    // fillRange counts 32-bit words, hence the division by 4.
    random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        // The last write is cut to the bytes that remain, so a size that isn't a multiple of the
        // block still comes out exact.
        if (file.write(chunk.constData(), std::min<qint64>(chunk.size(), size - written)) < 0)
            return false;
    }
    return true;
}

// The time includes starting the process and collecting its output, not just the hashing.
double openSslSeconds(const QString& path, QString* digest)
{
    QElapsedTimer timer;
    timer.start();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), path});
    // -1 waits without a time limit, since a large file can take longer than the default 30
    // seconds.
    openssl.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    *digest = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed().section(QLatin1Char(' '), -1);
    return seconds;
}

// Opening the source is timed as well as the hashing. The digest is left empty when compute yields
// none.
double ourSeconds(const QString& path, QString* digest)
{
    QElapsedTimer timer;
    timer.start();
    const FileDigest result = FileDigest::compute(SourceHandle::open(path));
    const double seconds = timer.nsecsElapsed() / 1e9;
    *digest = result.sha256.value_or(QString());
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    // value(1) returns an empty string when no argument was given, which selects the generated
    // file.
    QString path = app.arguments().value(1);
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("digest-1g.bin"));
        if (!makeFile(path, qint64(1) << 30)) {
            out << "could not write " << path << "\n";
            return 1;
        }
    }
    const double gib = QFile(path).size() / double(qint64(1) << 30);

    // Alternate the two, three rounds each, with the file in the page cache; best of each.
    double best = 1e9;
    double bestOpenSsl = 1e9;
    QString ours;
    QString theirs;
    for (int round = 0; round < 3; ++round) {
        bestOpenSsl = std::min(bestOpenSsl, openSslSeconds(path, &theirs));
        best = std::min(best, ourSeconds(path, &ours));
    }
    out << "file: " << gib << " GiB\n";
    out << "openssl dgst -sha256: " << gib / bestOpenSsl << " GiB/s (" << bestOpenSsl << " s)\n";
    out << "FileDigest:           " << gib / best << " GiB/s (" << best << " s)\n";
    // Seconds divided the other way round give the ratio of throughputs: 2.0 s for openssl against
    // 2.5 s for FileDigest prints 0.8x.
    out << "ratio: " << bestOpenSsl / best << "x (target >= 0.8x)\n";
    out << "digests agree: " << (ours == theirs ? "yes" : "NO") << "\n";
    // Only the digests decide the exit status; a ratio below the target is printed but doesn't
    // fail the run.
    return ours == theirs ? 0 : 1;
}
