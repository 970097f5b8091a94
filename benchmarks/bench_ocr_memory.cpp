// Resident memory of larkmoor-arcd after it has read 60 page pictures by
// OCR (15 at a time, in English and Russian), and again once it has been
// idle long enough for its workers to end. Starts the larkmoor-arcd beside
// itself.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_ocr_memory

#include "ArcdBench.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QHttpMultiPart>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// The line is drawn 24 times, with baselines from 150 down to 150 + 23 * 52 = 1346, so all of them
// stay on the 1650-pixel page.
void writePagePicture(const QString& path, const QString& line)
{
    QImage page(1275, 1650, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 5906 dots per metre is 150 per inch, which makes 1275 by 1650 pixels a page of 8.5 by 11
    // inches.
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(28);
    painter.setFont(font);
    for (int i = 0; i < 24; ++i)
        painter.drawText(120, 150 + i * 52, line);
    painter.end();
    page.save(path, "PNG");
}

double residentMb(qint64 pid)
{
    // VmRSS is the resident size at this moment and can fall again; VmHWM, the peak, would hide
    // memory given back.
    return processMemoryMb(pid, "VmRSS");
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    // Declared after the folder and so destroyed before it: on an early return the process is
    // killed before its data folder is removed.
    QProcess service;
    // The data folder is a sub-folder: the pictures sit beside it.
    const QString dataDir = work.filePath(QStringLiteral("data"));
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system pick a free port, so the real one has to be read from the service's
    // output.
    service.start(QCoreApplication::applicationDirPath() + QStringLiteral("/larkmoor-arcd"),
                  {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"),
                   dataDir});
    static const QRegularExpression listening(QStringLiteral(R"(listening on 127\.0\.0\.1:(\d+))"));
    QByteArray out;
    int port = 0;
    for (QDeadlineTimer deadline(20'000); port == 0 && !deadline.hasExpired();) {
        service.waitForReadyRead(200);
        out += service.readAllStandardOutput();
        // Without a match captured(1) is empty and toInt() gives 0, which keeps the loop going
        // until the deadline.
        port = listening.match(QString::fromUtf8(out)).captured(1).toInt();
    }
    if (port == 0) {
        std::fputs("could not start larkmoor-arcd\n", stderr);
        return 1;
    }
    const qint64 pid = service.processId();
    const double started = residentMb(pid);
    const QString english = work.filePath(QStringLiteral("english.png"));
    const QString russian = work.filePath(QStringLiteral("russian.png"));
    writePagePicture(english, QStringLiteral("Memory that OCR took is given back when idle."));
    writePagePicture(russian, QStringLiteral("Командная строка позволяет пользователю."));
    // Each manager opens at most six connections to one host.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    // Three managers allow 18 connections, enough for the 15 uploads of a round, five on each
    // manager.
    for (int i = 0; i < 3; ++i)
        managers.push_back(std::make_unique<QNetworkAccessManager>());
    QElapsedTimer clock;
    clock.start();
    int ok = 0;
    // A round starts only when the one before has been answered, so no more than 15 uploads are
    // open. Every third picture is Russian: 5 in a round, 20 of the 60.
    for (int round = 0; round < 4; ++round) {
        std::vector<QNetworkReply*> replies;
        for (int i = 0; i < 15; ++i)
            replies.push_back(upload(*managers[size_t(i % 3)], port, i % 3 == 0 ? russian : english,
                                     QStringLiteral("page.png")));
        for (QNetworkReply* reply : replies) {
            // Replies advance only while events are processed here. One that finished during an
            // earlier wait is passed at once, so the order of the answers does not matter.
            while (!reply->isFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            ok += reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201 ? 1 : 0;
            reply->deleteLater();
        }
    }
    const double busy = residentMb(pid);
    std::printf("60 page pictures: %d arced in %.1f s; resident %.0f MB (%.0f MB at start)\n", ok,
                clock.elapsed() / 1000.0, busy, started);
    // Workers idle for 30 s end; a minute and a half is ample.
    QElapsedTimer idle;
    idle.start();
    double least = busy;
    while (idle.elapsed() < 90'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
        // While the service runs, this wait blocks for up to a second and so sets the pace of the
        // samples.
        service.waitForFinished(1000);
        least = std::min(least, residentMb(pid));
    }
    // The first figure is a new reading that is not fed into least, so it can be slightly below
    // it.
    std::printf("after 90 s idle: resident %.0f MB (least seen %.0f MB)\n", residentMb(pid), least);
    service.terminate();
    service.waitForFinished(5000);
    // The exit code depends on the 60 uploads alone; the memory figures are only printed.
    return ok == 60 ? 0 : 1;
}
