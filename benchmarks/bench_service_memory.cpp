// Peak memory of larkmoor-arcd while it takes a 200 MB upload, while it
// runs 8 conversions at once, while 60 files arrive at once, and while it
// arcs books of 150 and 600 pages (pages per second too). Starts its own
// service from beside itself.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_service_memory

#include "ArcdBench.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Each measurement makes its own Service, because a peak covers the whole life of a process: the
// 200 MB upload would otherwise hide the smaller peaks after it. On an early return the QProcess
// destructor kills a service that is still running.
struct Service {
    QProcess process;
    int port = 0;
};

// Returns true with the port set once the service has named it, and false when the process ends
// first or 20 seconds pass.
bool startService(Service& service, const QString& dataDir, const QStringList& extra)
{
    service.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/larkmoor-arcd"),
                          QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                      QStringLiteral("--data-dir"), dataDir}
                              + extra);
    static const QRegularExpression listening(QStringLiteral(R"(listening on 127\.0\.0\.1:(\d+))"));
    QByteArray out;
    QDeadlineTimer deadline(20'000);
    // The single | evaluates the wait and then yields true, so a wait of 200 ms without output
    // does not end the loop; only the deadline does.
    while (!deadline.hasExpired() && service.process.waitForReadyRead(200) | true) {
        // Output is added to what came before, so text from an earlier pass still takes part in
        // the match.
        out += service.process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            service.port = match.captured(1).toInt();
            return true;
        }
        // Checked after the output was searched, and spares the full 20 seconds when the program
        // cannot start or ends early.
        if (service.process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

/// Peak resident memory of a process so far, in MB.
double peakMb(qint64 pid)
{
    // VmHWM is the highest resident size since the process started, so the idle figure has to be
    // read before any work is sent.
    return processMemoryMb(pid, "VmHWM");
}

/// A PDF with one page of text and an unused 200 MB stream of random bytes.
void writeLargePdf(const QString& path, qint64 padding)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QList<qint64> offsets;
    // Numbers follow from the order of the calls: the offset is added first, so the first object
    // is 1. References such as "2 0 R" and "4 0 R" rely on that order.
    auto object = [&](const QByteArray& body) {
        offsets << file.pos();
        file.write(QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
    };
    file.write("%PDF-1.4\n");
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
           "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    const QByteArray content = "BT /F1 14 Tf 72 700 Td (A large file with a short text on its first page.) Tj ET";
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    // Written by hand rather than through object(), which would need the whole stream in memory.
    // The fixed 5 must stay the next number, and the 6 in the table and trailer one more than the
    // last.
    offsets << file.pos();
    file.write("5 0 obj\n<< /Length " + QByteArray::number(padding) + " >>\nstream\n");
    QByteArray block(1 << 20, '\0');
    for (qint64 written = 0; written < padding; written += block.size()) {
        // The block is refilled for each pass, so the stream does not repeat. fillRange() counts
        // 32-bit values, hence the size divided by 4.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        // Cuts the last block to fit: a padding of 1,500,000 gives 1,048,576 bytes and then
        // 451,424.
        file.write(block.constData(), std::min<qint64>(block.size(), padding - written));
    }
    file.write("\nendstream\nendobj\n");
    // Taken before the table is written, because startxref must point at its first byte.
    const qint64 xref = file.pos();
    // Six entries: the free entry 0 and the five objects. The format wants exactly 20 bytes for
    // each, which is why there is a space before the line end.
    file.write("xref\n0 6\n0000000000 65535 f \n");
    for (const qint64 offset : offsets)
        file.write(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
    file.write("trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

void waitFor(const std::vector<QNetworkReply*>& replies)
{
    // A failed reply also counts as finished, so callers check the status themselves. The replies
    // stay alive for that.
    for (QNetworkReply* reply : replies) {
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
}

// The 600 sentences come to 44,290 bytes, printed as 43 KB. The text is plain ASCII, so cutting it
// at any byte leaves valid text.
QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 600; ++i)
        text += "Sentence " + QByteArray::number(i) + " of a long lesson, with enough ordinary words to fill a line. ";
    return text;
}

/// A book of Letter pages, each a heading and six paragraphs of ordinary text.
void writeBook(const QString& path, int pages)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    // At 72 dots per inch one unit is one point, so the text width of 468 is 6.5 inches.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // Destroyed in reverse order: the painter ends the document before the writer and the file go,
    // so the book is complete when the function returns.
    QPainter painter(&writer);
    const QString paragraph = QStringLiteral("A pupil reads the chapter about the river and its valley slowly. ").repeated(5);
    for (int page = 0; page < pages; ++page) {
        // The painter starts on a first page that already exists; a new page here for page 0 would
        // leave a blank one in front.
        if (page > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold));
        painter.drawText(QRectF(72, 60, 468, 30), QStringLiteral("Chapter %1").arg(page + 1));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        double y = 110;
        for (int i = 0; i < 6; ++i) {
            QRectF used;
            // The height of 200 is only room to wrap in. used receives the height really taken,
            // which places the next paragraph 12 points below.
            painter.drawText(QRectF(72, y, 468, 200), Qt::TextWordWrap, paragraph, &used);
            y += used.height() + 12;
        }
    }
}

int pageCount(const QByteArray& pdf)
{
    // Looks only in the first megabyte and only for this exact spelling and order of the keys;
    // without a match the count is 0.
    static const QRegularExpression count(QStringLiteral(R"(/Type /Pages /Count (\d+))"));
    return count.match(QString::fromLatin1(pdf.left(1 << 20))).captured(1).toInt();
}

} // namespace

// Each part starts a service with its own data folder, notes its idle peak, prepares its input,
// sends it and ends the service before the next part begins. The exit code is 1 only when a
// service does not start; failed uploads show in the printed lines.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    QNetworkAccessManager network;

    {
        Service service;
        if (!startService(service, work.filePath(QStringLiteral("data1")), {QStringLiteral("--max-upload-mb"),
                                                                              QStringLiteral("250")})) {
            std::fputs("could not start larkmoor-arcd\n", stderr);
            return 1;
        }
        const double idle = peakMb(service.process.processId());
        const QString pdf = work.filePath(QStringLiteral("large.pdf"));
        // Made before the clock starts and by this process, so neither its time nor its memory
        // counts for the service.
        writeLargePdf(pdf, 200ll * 1024 * 1024);
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = upload(network, service.port, pdf, QStringLiteral("large.pdf"));
        waitFor({reply});
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        std::printf("200 MB upload: status %d in %lld ms; service peak %.0f MB (idle %.0f MB)\n", status,
                    static_cast<long long>(clock.elapsed()), peakMb(service.process.processId()), idle);
        service.process.terminate();
        service.process.waitForFinished(5000);
    }

    {
        Service service;
        if (!startService(service, work.filePath(QStringLiteral("data2")), {}))
            return 1;
        const double idle = peakMb(service.process.processId());
        const QString text = work.filePath(QStringLiteral("lesson.txt"));
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        file.write(longText());
        file.close();
        QElapsedTimer clock;
        clock.start();
        std::vector<QNetworkReply*> replies;
        for (int i = 0; i < 8; ++i)
            replies.push_back(upload(network, service.port, text, QStringLiteral("lesson%1.txt").arg(i)));
        waitFor(replies);
        int ok = 0;
        // An upload without an HTTP answer has no status attribute, which reads as 0 and is not
        // counted.
        for (QNetworkReply* reply : replies)
            ok += reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201 ? 1 : 0;
        std::printf("8 conversions at once (%lld KB text each): %d of 8 arced in %lld ms; service peak %.0f MB "
                    "(idle %.0f MB)\n",
                    static_cast<long long>(longText().size() / 1024), ok, static_cast<long long>(clock.elapsed()),
                    peakMb(service.process.processId()), idle);
        service.process.terminate();
        service.process.waitForFinished(5000);
    }

    {
        Service service;
        if (!startService(service, work.filePath(QStringLiteral("data3")), {}))
            return 1;
        const double idle = peakMb(service.process.processId());
        const QString sheet = work.filePath(QStringLiteral("sheet.txt"));
        QFile file(sheet);
        file.open(QIODevice::WriteOnly);
        file.write(longText().left(3000));
        file.close();
        // Each manager opens at most six connections to one host.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        // Ten managers with six connections each give one connection to each of the 60 uploads,
        // which i % 10 spreads evenly.
        for (int i = 0; i < 10; ++i)
            managers.push_back(std::make_unique<QNetworkAccessManager>());
        QElapsedTimer clock;
        clock.start();
        std::vector<QNetworkReply*> replies;
        for (int i = 0; i < 60; ++i)
            replies.push_back(upload(*managers[size_t(i % 10)], service.port, sheet, QStringLiteral("sheet%1.txt").arg(i)));
        waitFor(replies);
        int ok = 0;
        for (QNetworkReply* reply : replies)
            ok += reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201 ? 1 : 0;
        std::printf("60 files at once (3 KB text each): %d of 60 arced, the last after %lld ms; service peak %.0f MB "
                    "(idle %.0f MB)\n",
                    ok, static_cast<long long>(clock.elapsed()), peakMb(service.process.processId()), idle);
        service.process.terminate();
        service.process.waitForFinished(5000);
    }

    // Each pass has a new service, so the peak of the 150-page book does not carry over into that
    // of the 600-page one.
    for (const int pages : {150, 600}) {
        Service service;
        if (!startService(service, work.filePath(QStringLiteral("book%1").arg(pages)), {}))
            return 1;
        const double idle = peakMb(service.process.processId());
        const QString book = work.filePath(QStringLiteral("book%1.pdf").arg(pages));
        writeBook(book, pages);
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = upload(network, service.port, book, QStringLiteral("book.pdf"));
        waitFor({reply});
        // Read before the answer is searched for its page count, which keeps that work out of the
        // time.
        const double seconds = clock.elapsed() / 1000.0;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const int arced = pageCount(reply->readAll());
        // The arced document can have another number of pages than the book, hence two rates: 150
        // pages that become 180 in 30 s give 6.0 arced and 5.0 input pages per second.
        std::printf("%d-page book: status %d, %d arced pages in %.1f s = %.1f arced pages/s (%.1f input pages/s); "
                    "service peak %.0f MB (idle %.0f MB)\n",
                    pages, status, arced, seconds, arced / seconds, pages / seconds,
                    peakMb(service.process.processId()), idle);
        service.process.terminate();
        service.process.waitForFinished(5000);
    }
    return 0;
}
