// The conversion service under the load real use brings: many uploads at
// once, long books, slow and vanishing clients, small files that would
// render or decode huge; tested against the real larkmoor-arcd over HTTP.

#include "LargeDocuments.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

/// The highest resident memory of a process so far, in MB.
double peakMb(qint64 pid)
{
    // The kernel keeps this mark for the life of the process and does not lower it when memory is
    // freed. A test that measures memory therefore starts a service of its own, or it would see
    // the peak of earlier uploads.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral(R"(VmHWM:\s+(\d+) kB)"));
    // The kernel reports kB, so 204800 becomes 200. If the line is not found the capture is empty
    // and the result 0; a file that cannot be opened gives -1. Callers should count neither as a
    // measurement.
    return hwm.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
}

// Takes the count from the "Pages:" line that pdfinfo prints. Output without such a line gives 0.
int pagesOf(const QByteArray& pdf)
{
    static const QRegularExpression pages(QStringLiteral(R"(Pages:\s+(\d+))"));
    return pages.match(ServiceClient::pdfTool(QStringLiteral("pdfinfo"), pdf)).captured(1).toInt();
}

} // namespace

// Tests that can live with two workers and default limits share one service. Those that need other
// limits, a data directory prepared beforehand or a memory peak of their own start a separate
// process, which ends with the test. Many tests finish by waiting for uploadFiles() to become
// empty, as an upload that stays on disk would pile up under load.
class TestServiceCapacity : public QObject {
    Q_OBJECT

private:
    using Answer = ServiceClient::Answer;

    ServiceProcess m_service{{QStringLiteral("--workers"), QStringLiteral("2")}};
    ServiceClient m_client{m_service};
    // Set once in initTestCase. Only the 600-page test needs pdfinfo, so that test alone is
    // skipped without it.
    bool m_havePdfTools = false;

private slots:
    void initTestCase()
    {
        // Checked before the start so that a missing program is reported with its path.
        QVERIFY2(QFile::exists(ServiceProcess::program()), qPrintable(ServiceProcess::program()));
        QVERIFY(m_service.start());
        m_havePdfTools = !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
    }

    // With two workers most of the sixty uploads have to wait their turn, and each must still get
    // its own PDF.
    void convertsSixtyDocumentsAtOnce()
    {
        // Each manager opens at most six connections to one host: ten of them put all sixty on the wire at once.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        for (int i = 0; i < 10; ++i)
            managers.push_back(std::make_unique<QNetworkAccessManager>());
        std::vector<QNetworkReply*> replies;
        for (int i = 0; i < 60; ++i) {
            const QByteArray text = "Worksheet number " + QByteArray::number(i) + " asks about rivers and hills.";
            // Put together by hand, as each request has to go through a chosen manager and stay
            // open while the others are sent.
            auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const auto& [name, value] : ServiceClient::kDefaultFields) {
                QHttpPart part;
                part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
                part.setBody(value);
                multipart->append(part);
            }
            QHttpPart file;
            file.setHeader(QNetworkRequest::ContentDispositionHeader,
                           "form-data; name=\"file\"; filename=\"sheet" + QByteArray::number(i) + ".txt\"");
            file.setBody(text);
            multipart->append(file);
            QNetworkRequest request(m_service.url(QStringLiteral("/api/v1/documents")));
            // Generous because a reply may stay silent for as long as the conversions ahead of it
            // take.
            request.setTransferTimeout(300'000);
            // Deals the requests out in turn, six to each manager: exactly the number one manager
            // opens at once.
            QNetworkReply* reply = managers[size_t(i % 10)]->post(request, multipart);
            // The body is read from the multipart while it is being sent, so it has to live as
            // long as the reply. As a child it is deleted together with the reply.
            multipart->setParent(reply);
            replies.push_back(reply);
        }
        QSet<QByteArray> ids;
        for (QNetworkReply* reply : replies) {
            std::unique_ptr<QNetworkReply> owned(reply);
            // A reply can finish while an earlier one is being waited for. Its signal has then
            // already gone out, and waiting for it would run into the time-out.
            if (!reply->isFinished())
                QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait(300'000));
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
            QVERIFY(reply->readAll().startsWith("%PDF-"));
            ids.insert(reply->rawHeader("x-document-id"));
        }
        // A set drops duplicates, so 60 entries mean that no two documents were given the same id.
        QCOMPARE(ids.size(), 60);
        QTRY_COMPARE(m_service.uploadFiles(), QStringList());
    }

    // The service decides from the headers whether there is room, so that a client need not send a
    // large body just to be turned away.
    void refusesAnUploadBeyondCapacityFromItsHeaders()
    {
        ServiceProcess service({QStringLiteral("--workers"), QStringLiteral("1"), QStringLiteral("--queue"),
                                QStringLiteral("1")});
        QVERIFY(service.start());
        ServiceClient client(service);
        // Announces 4000 bytes, far more than the holder sends. The service goes on waiting for
        // the rest, which keeps the place taken.
        const QByteArray head = "POST /api/v1/documents HTTP/1.1\r\nHost: test\r\n"
                                "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: 4000\r\n\r\n";
        // The first upload takes the only place and stays in the middle of its body.
        QTcpSocket holder;
        holder.connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port()));
        QVERIFY(holder.waitForConnected(5000));
        holder.write(head + "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\nabc");
        // The file on disk shows that the first upload has been let in. Without this wait the
        // second request could get there first and take the place itself.
        QTRY_COMPARE(service.uploadFiles().size(), 1);

        // The second is answered without sending a byte of its body.
        const ServiceClient::RawExchange refused = client.exchange(head);
        QCOMPARE(ServiceClient::statusOf(refused.received), 503);
        QVERIFY2(refused.received.contains("\r\nRetry-After: "), refused.received.constData());
        QVERIFY(refused.received.contains("\"errors\""));
        QVERIFY2(refused.elapsedMs < 5000, qPrintable(QString::number(refused.elapsedMs)));

        // Hanging up in the middle of the body has to free the place. The test waits for the file
        // to go before it uploads again, or the new request might still meet a full service.
        holder.abort();
        QTRY_COMPARE(service.uploadFiles(), QStringList());
        QCOMPARE(client.upload(QStringLiteral("b.txt"), "Room again for one more worksheet.").status, 201);
    }

    // Opens 200 connections whose headers never end and measures how long an ordinary request
    // takes beside them. Then it checks that the service closes all 200 by itself.
    void slowHeadersHoldNobodyElse()
    {
        // The whole request may take a minute; its headers have their own, shorter deadline.
        ServiceProcess service({QStringLiteral("--request-timeout"), QStringLiteral("60")});
        QVERIFY(service.start());
        ServiceClient client(service);
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 200; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port()));
            QVERIFY(socket->waitForConnected(5000));
            // No blank line follows, so the headers stay unfinished however many bytes are added.
            socket->write("GET /api/v1/app/latest HTTP/1.1\r\nX-Slow: ");
            slow.push_back(std::move(socket));
        }
        // One more byte of header from each, every quarter second.
        QTimer trickle;
        // Runs whenever an event loop does, also during the waits below. The service may have
        // closed some of the sockets by then, and these are passed over.
        trickle.callOnTimeout([&] {
            for (auto& socket : slow) {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write("a");
            }
        });
        // A byte every 250 ms keeps each connection busy, so a limit on idle time alone would not
        // end it. Only a deadline for the headers as a whole does.
        trickle.start(250);

        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < 5; ++round) {
            // Between two bytes of every slow client.
            QVERIFY(QSignalSpy(&trickle, &QTimer::timeout).wait(2000));
            const qint64 ordinary = client.timeOfOrdinaryRequest();
            QVERIFY(ordinary >= 0);
            // Held behind the slow clients it would wait for their 60 s time-out.
            QVERIFY2(ordinary < 3000, qPrintable(QString::number(ordinary)));
        }
        // The wait of 0 ms lets a socket notice without delay that the other side has closed; its
        // state is read after that.
        auto closedCount = [&] {
            int closed = 0;
            for (auto& socket : slow) {
                socket->waitForReadyRead(0);
                closed += socket->state() == QAbstractSocket::UnconnectedState ? 1 : 0;
            }
            return closed;
        };
        QTRY_COMPARE_WITH_TIMEOUT(closedCount(), 200, 20'000);
        // The clock has been running since before the five rounds. Staying below 20 s shows that
        // the deadline for headers closed the sockets and not the 60 s limit for the request.
        QVERIFY2(clock.elapsed() < 20'000, qPrintable(QString::number(clock.elapsed())));
    }

    void answersAnOverlongRequestLine_data()
    {
        QTest::addColumn<int>("length");
        QTest::addRow("9 KB") << 9 * 1024;
        QTest::addRow("100 KB") << 100 * 1024;
        QTest::addRow("1 MB") << 1024 * 1024;
    }
    // The request is complete and well formed apart from its length, so the 414 can only come from
    // the long target. The client must receive the whole answer before the connection closes, even
    // when it has sent a megabyte.
    void answersAnOverlongRequestLine()
    {
        QFETCH(int, length);
        const QByteArray head = "GET /" + QByteArray(length, 'a') + " HTTP/1.1\r\nHost: test\r\n\r\n";
        const ServiceClient::RawExchange raw = m_client.exchange(head);
        QCOMPARE(ServiceClient::statusOf(raw.received), 414);
        QVERIFY(raw.received.contains("\"errors\""));
        QVERIFY(raw.closedByServer);
    }

    // The nosniff header keeps a browser from guessing another type for content that comes from an
    // upload. It is checked on the PDF as well as on the preview, which are fetched by separate
    // requests.
    void servesPdfsAndPreviewsAsWhatTheyAre()
    {
        const Answer answer = m_client.upload(QStringLiteral("note.txt"), "A short note about the tides.");
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
        const Answer preview = m_client.get(QUrl(QString::fromLatin1(answer.headers.value("x-original-preview-path"))));
        QCOMPARE(preview.status, 200);
        QCOMPARE(preview.headers.value("x-content-type-options"), QByteArray("nosniff"));
    }

    void refusesASettingSentTwice()
    {
        ServiceClient::Fields fields = ServiceClient::kDefaultFields;
        // This is a duplicate only as long as kDefaultFields holds font_size too. The upload must
        // be refused whichever of the two values comes first, so neither silently wins.
        fields.prepend({"font_size", "16.0"});
        const Answer answer = m_client.upload(QStringLiteral("a.txt"), "Some words.", fields);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.errors(), QStringList{QStringLiteral("A setting was sent more than once. Please send each "
                                                             "setting once.")});
    }

    // The leftover has to be in place before start(), because the clean-up is expected to be over
    // once the service is up. The directory is made by hand for the same reason.
    void removesUploadsLeftByAnEarlierRun()
    {
        ServiceProcess service;
        QVERIFY(QDir(service.dataDir()).mkpath(QStringLiteral("uploads")));
        const QString orphan = service.dataDir() + QStringLiteral("/uploads/0123456789abcdef0123456789abcdef.upload");
        QFile file(orphan);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half an upload");
        file.close();
        QVERIFY(service.start());
        QVERIFY(!QFile::exists(orphan));
    }

    void blankPictureIsAnsweredQuickly()
    {
        // 49 million pixels without any text. The picture is built before the clock starts, so
        // just the upload and its answer are timed.
        const QByteArray blank = LargeDocuments::blankPicture(7000, 7000);
        QElapsedTimer clock;
        clock.start();
        const Answer answer = m_client.upload(QStringLiteral("blank.png"), blank);
        QCOMPARE(answer.status, 422);
        // Reading it through OCR takes several times as long, even on a fast machine.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    }

    void tallPagePreviewStaysSmall()
    {
        ServiceProcess service;
        QVERIFY(service.start());
        ServiceClient client(service);
        const QByteArray pdf = LargeDocuments::tallPagePdf();
        // Makes sure that the upload is tiny and that the cost can come only from the size of the
        // page it describes.
        QVERIFY(pdf.size() < 1024);
        const Answer answer = client.upload(QStringLiteral("strip.pdf"), pdf);
        QCOMPARE(answer.status, 422); // a ruled line, no text
        // The preview is offered although the conversion was refused, and its path comes in a
        // header of the 422 answer.
        const Answer preview = client.get(QUrl(QString::fromLatin1(answer.headers.value("x-original-preview-path"))));
        QCOMPARE(preview.status, 200);
        const QImage image = QImage::fromData(preview.body, "PNG");
        QVERIFY(!image.isNull());
        // Widened before the multiplication, as the product of two large int sides could overflow.
        // A preview of 2000 x 2000 is just within the bound.
        QVERIFY2(qint64(image.width()) * image.height() <= 4'000'000,
                 qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
        // The lower bound turns down the -1 and 0 that peakMb() gives when it could not measure.
        const double peak = peakMb(service.processId());
        // Rendered whole, the page costs over a gigabyte; sanitizer builds add their own quarantine.
        QVERIFY2(peak > 0 && peak < 700, qPrintable(QString::number(peak)));
    }

    void cancelsTheConversionOfAClientThatLeft()
    {
        ServiceProcess service({QStringLiteral("--workers"), QStringLiteral("1")});
        QVERIFY(service.start());
        ServiceClient client(service);
        ServiceClient::Fields large = ServiceClient::kDefaultFields;
        // Picks the setting by its position, so a new order of kDefaultFields would change a
        // different one here.
        large[0].second = "24.0";
        QNetworkReply* left = client.post(large, QStringLiteral("book.txt"), LargeDocuments::longText(3'500'000));
        // Gone once its pages are being written.
        QTRY_VERIFY_WITH_TIMEOUT(service.uploadFiles().filter(QStringLiteral(".pdf")).size() == 1, 240'000);
        // Closes the connection, which is all the service gets to know of the client's leaving.
        left->abort();
        delete left;

        QElapsedTimer clock;
        clock.start();
        // There is a single worker, so this upload can be converted only after the book has been
        // given up.
        const Answer next = client.upload(QStringLiteral("next.txt"), "The next worksheet in line.");
        QCOMPARE(next.status, 201);
        // The abandoned book would hold the only worker for minutes.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        // Covers both the abandoned upload and the PDF that was half written for it.
        QTRY_COMPARE(service.uploadFiles(), QStringList());
    }

    // One page over the limit of 600. The test below converts exactly 600, so the two together pin
    // down both sides of it.
    void refusesABookBeyondItsPageLimitByItsPages()
    {
        const Answer answer = m_client.upload(QStringLiteral("long.pdf"), LargeDocuments::bookPdf(601));
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.errors(), QStringList{QStringLiteral("This document is too long to arc in one go. Please "
                                                             "split it into parts of up to 600 pages.")});
    }

    void convertsA600PageBookInMemoryThatDoesNotGrowWithIt()
    {
        if (!m_havePdfTools)
            QSKIP("pdfinfo is not installed");
        // Under AddressSanitizer freed memory waits in a quarantine of 256 MB
        // before it is used again, which would pass for growth: keep it small.
        const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
        // Has to be set before the services below are started, as they take it over from this
        // process. Options already there are kept and joined with a colon, so "detect_leaks=0"
        // becomes "detect_leaks=0:quarantine_size_mb=4" and so on.
        qputenv("ASAN_OPTIONS", sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") +
                                    "quarantine_size_mb=4:thread_local_quarantine_size_kb=256");
        // Runs on every way out, also when a failed check returns early, so later tests do not
        // inherit the small quarantine.
        const auto restore = qScopeGuard([&] { qputenv("ASAN_OPTIONS", sanitizerOptions); });
        // Starts a fresh service for each book, because the peak of one process could not be told
        // apart for two books. A failed check returns from the lambda alone: the test is marked as
        // failed, but the lines after the call still run.
        auto convert = [](int pages, double& peak, int& arcedPages) {
            ServiceProcess service;
            QVERIFY(service.start());
            ServiceClient client(service);
            QNetworkReply* reply = client.post(ServiceClient::kDefaultFields, QStringLiteral("book.pdf"),
                                               LargeDocuments::bookPdf(pages));
            std::unique_ptr<QNetworkReply> owned(reply);
            QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait(280'000));
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
            arcedPages = pagesOf(reply->readAll());
            // Read while the service is still running; its entry under /proc goes when the process
            // ends.
            peak = peakMb(service.processId());
        };
        double shortPeak = 0, longPeak = 0;
        int shortPages = 0, longPages = 0;
        convert(60, shortPeak, shortPages);
        convert(600, longPeak, longPages);
        QVERIFY2(longPages > 600, qPrintable(QString::number(longPages)));
        // Shows that the output really grew with the input, without which equal memory would mean
        // little. If 60 pages become 90, 600 pages must become more than 720.
        QVERIFY2(longPages > 8 * shortPages, qPrintable(QStringLiteral("%1 vs %2").arg(longPages).arg(shortPages)));
        // Ten times the pages; the memory of the longer one stays within a small margin of the shorter one.
        QVERIFY2(longPeak < shortPeak + 40, qPrintable(QStringLiteral("%1 MB vs %2 MB").arg(longPeak).arg(shortPeak)));
    }
};

QTEST_MAIN(TestServiceCapacity)
#include "tst_ServiceCapacity.moc"
