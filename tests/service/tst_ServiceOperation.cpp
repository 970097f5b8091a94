// The conversion service as a school's administrator runs it, tested against
// the real larkmoor-arcd: a stop that lets conversions in hand finish, one
// log line per request, the health check, the metrics and a full disk.

#include "LargeDocuments.h"
#include "PackagedDocuments.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

// Compared as a whole with the service's answer, so a change of wording there has to be made here
// too.
const QString kStopped = QStringLiteral("The conversion was stopped before it was finished.");

/// A metric's value from the service's /metrics text, or -1 when it is not there.
double metric(const QByteArray& text, const QByteArray& series)
{
    for (const QByteArray& line : text.split('\n')) {
        // The space after the name makes the match exact: "larkmoor_arcd_workers" does not pick up
        // the line of "larkmoor_arcd_workers_busy". Labels are part of the series and must be
        // written in the order the service prints them.
        if (line.startsWith(series + ' '))
            return line.mid(series.size() + 1).toDouble();
    }
    return -1;
}

// True only when the system actively refuses, which means that nobody listens. A connection that
// succeeds or times out leaves a different error and gives false.
bool refusesConnections(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    socket.waitForConnected(5000);
    return socket.error() == QAbstractSocket::ConnectionRefusedError;
}

} // namespace

class TestServiceOperation : public QObject {
    Q_OBJECT

private:
    using Answer = ServiceClient::Answer;

    /// Starts uploads, each a conversion of a second or so, and waits until
    /// the service holds them all (on a busy machine the first may be
    /// answered before the last arrives).
    static std::vector<QNetworkReply*> uploadsInHand(ServiceProcess& service, ServiceClient& client, int count)
    {
        std::vector<QNetworkReply*> replies;
        const QByteArray text = LargeDocuments::longText(160'000);
        // post() hands back a reply that is still running, so the uploads overlap instead of
        // following one another.
        for (int i = 0; i < count; ++i)
            replies.push_back(client.post(ServiceClient::kDefaultFields, QStringLiteral("book%1.txt").arg(i), text));
        // The wait keeps the event loop turning, which the pending uploads need in order to be
        // sent at all.
        const bool held = QTest::qWaitFor(
            [&] {
                const QByteArray metrics = client.get(service.url(QStringLiteral("/metrics"))).body;
                const auto answered = std::count_if(replies.begin(), replies.end(),
                                                    [](QNetworkReply* reply) { return reply->isFinished(); });
                // Answered uploads have left the gauge, so they are added back: with 4 sent and 1
                // answered, 3 + 1 is enough. If the metric is missing, metric() gives -1, and even
                // 4 answered only make 3, so a failed reading never passes.
                return metric(metrics, "larkmoor_arcd_uploads_in_hand") + double(answered) >= count;
            },
            60'000);
        // On a timeout the list is empty, which the callers notice by comparing its size with the
        // number they asked for.
        return held ? replies : std::vector<QNetworkReply*>{};
    }

private slots:
    // When this check fails, Qt Test runs none of the tests below; the message is the path where
    // the program was looked for.
    void initTestCase() { QVERIFY2(ServiceProcess::available(), qPrintable(ServiceProcess::program())); }

    void finishesWhatItHoldsOnSigterm()
    {
        // With one worker the four books are converted one after another, so some are still
        // waiting when the signal arrives.
        ServiceProcess service({QStringLiteral("--workers"), QStringLiteral("1")});
        QVERIFY(service.start());
        ServiceClient client(service);
        const auto replies = uploadsInHand(service, client, 4);
        QCOMPARE(replies.size(), size_t(4));

        QCOMPARE(::kill(pid_t(service.processId()), SIGTERM), 0);
        // The port closes at once, so that a proxy sends new uploads to another replica.
        QTRY_VERIFY_WITH_TIMEOUT(refusesConnections(service.port()), 30'000);
        // The last upload must still be open here. Otherwise the closed port would not prove that
        // the service stops listening before its work is done.
        QVERIFY2(!replies.back()->isFinished(), "the last conversion was answered before the port closed");
        for (QNetworkReply* reply : replies) {
            // Each upload accepted before the signal must still get its full PDF, including those
            // that had not been started.
            const Answer answer = ServiceClient::finish(reply);
            QCOMPARE(answer.status, 201);
            QVERIFY2(answer.body.startsWith("%PDF-"), answer.body.left(200).constData());
        }
        // The process id turns to 0 once the process has ended, so this waits for the service to
        // leave by itself after its last answer.
        QTRY_COMPARE_WITH_TIMEOUT(service.processId(), qint64(0), 30'000);
    }

    void stopsTheRestWhenHurried_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signalCount");
        // With the usual time to finish, the first signal starts an orderly stop and the second
        // cuts it short.
        QTest::addRow("a second SIGTERM") << QStringList{} << 2;
        // Zero seconds to finish make a single signal enough.
        QTest::addRow("no time to finish") << QStringList{QStringLiteral("--stop-timeout"), QStringLiteral("0")} << 1;
    }
    void stopsTheRestWhenHurried()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signalCount);
        ServiceProcess service(QStringList{QStringLiteral("--workers"), QStringLiteral("1")} + arguments);
        QVERIFY(service.start());
        ServiceClient client(service);
        const auto replies = uploadsInHand(service, client, 4);
        QCOMPARE(replies.size(), size_t(4));

        for (int i = 0; i < signalCount; ++i) {
            QCOMPARE(::kill(pid_t(service.processId()), SIGTERM), 0);
            // A signal sent before the last one was taken would be merged with it.
            QTRY_VERIFY_WITH_TIMEOUT(refusesConnections(service.port()), 30'000);
        }
        int stopped = 0;
        for (QNetworkReply* reply : replies) {
            const Answer answer = ServiceClient::finish(reply);
            // Either answer is right for a given book: one converted before the stop took hold has
            // its PDF, the others get the error. A dropped connection would fail both branches.
            if (answer.status == 503) {
                QCOMPARE(answer.errors(), QStringList{kStopped});
                ++stopped;
            } else {
                QCOMPARE(answer.status, 201);
            }
        }
        // One worker converts one book at a time: the last ones cannot have started.
        QVERIFY2(stopped >= 2, qPrintable(QStringLiteral("%1 of 4 stopped").arg(stopped)));
        QTRY_COMPARE_WITH_TIMEOUT(service.processId(), qint64(0), 30'000);
        // Stopped conversions must not leave their uploads behind on the disk.
        QTRY_COMPARE(service.uploadFiles(), QStringList());
    }

    void saysWhenItsStorageIsNearlyFull()
    {
        ServiceProcess roomy;
        QVERIFY(roomy.start());
        ServiceClient roomyClient(roomy);
        const Answer ready = roomyClient.get(roomy.url(QStringLiteral("/healthz")));
        QCOMPARE(ready.status, 200);
        QCOMPARE(QJsonDocument::fromJson(ready.body).object().value(QStringLiteral("ready")), QJsonValue(true));
        QCOMPARE(metric(roomyClient.get(roomy.url(QStringLiteral("/metrics"))).body, "larkmoor_arcd_ready"), 1.0);

        // No disk here keeps a petabyte free: this one is full as far as the service goes.
        ServiceProcess full({QStringLiteral("--keep-free-mb"), QStringLiteral("1000000000")});
        QVERIFY(full.start());
        ServiceClient client(full);
        // The service runs and answers even when it is not ready, so the problem shows in the
        // status and the error text, not as a lost connection.
        const Answer health = client.get(full.url(QStringLiteral("/healthz")));
        QCOMPARE(health.status, 503);
        QCOMPARE(health.errors().size(), 1);
        QVERIFY2(health.errors().constFirst().contains(QStringLiteral("storage is nearly full")),
                 qPrintable(health.errors().constFirst()));

        const Answer refused = client.upload(QStringLiteral("notes.txt"), "A few words to arc.");
        QCOMPARE(refused.status, 507);
        // Nobody can say when a full disk will have room again, so the answer must not name a time
        // to try again.
        QVERIFY(!refused.headers.contains("retry-after"));
        QCOMPARE(refused.errors().size(), 1);
        QVERIFY(refused.errors().constFirst().startsWith(QStringLiteral("The server's storage is nearly full")));
        // The refusal comes without leaving any part of the upload in storage.
        QCOMPARE(full.uploadFiles(), QStringList());

        const QByteArray metrics = client.get(full.url(QStringLiteral("/metrics"))).body;
        QCOMPARE(metric(metrics, "larkmoor_arcd_ready"), 0.0);
        // The upload is counted as "unknown" although its name ends in .txt: it is turned away
        // before its kind is settled.
        QCOMPARE(metric(metrics, "larkmoor_arcd_uploads_total{kind=\"unknown\",result=\"storage_full\"}"), 1.0);
    }

    void logsOneLinePerRequestUnderItsId()
    {
        QTemporaryDir logs;
        const QString logPath = logs.filePath(QStringLiteral("arcd.log"));
        ServiceProcess service;
        // The log path has to be set before start(), as the process gets its output then.
        service.logTo(logPath);
        QVERIFY(service.start());
        ServiceClient client(service);

        // Odd words on purpose: they would not turn up in a log by chance, so finding one means
        // that the text leaked.
        const QByteArray content = "Quokka marmalade is the secret of this essay.\n\nIt has two paragraphs.";
        const Answer created = ServiceClient::finish(client.post(ServiceClient::kDefaultFields,
                                                                 QStringLiteral("Amelia Hartley essay.txt"), content,
                                                                 true, {{"X-Request-Id", "nginx-7f3a"}}));
        QCOMPARE(created.status, 201);
        QCOMPARE(created.headers.value("x-request-id"), QByteArray("nginx-7f3a"));
        // An id that could break the log line is replaced by the service's own.
        const Answer refused = ServiceClient::finish(client.post(ServiceClient::kDefaultFields,
                                                                 QStringLiteral("Amelia Hartley.exe"), "MZ",
                                                                 true, {{"X-Request-Id", "a b\" status=201"}}));
        QCOMPARE(refused.status, 415);
        const QByteArray ownId = refused.headers.value("x-request-id");
        // The service's own id is 16 lowercase hex digits, with no space or quote that could look
        // like another field.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(QString::fromLatin1(ownId)).hasMatch(),
                 ownId.constData());
        QCOMPARE(client.get(service.url(QStringLiteral("/healthz"))).status, 200);

        QByteArrayList lines;
        // The lambda runs again on each try and reads the whole file afresh, because a log line
        // may be written after the client has its answer.
        QTRY_VERIFY([&] {
            QFile file(logPath);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            // Without this, lines found on an earlier try would be counted twice.
            lines.clear();
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.startsWith("larkmoor.arcd.request: "))
                    lines << line;
            }
            return lines.size() >= 3;
        }());
        // The wait ends at three or more, so this catches a request that was logged twice. Each
        // request was finished before the next was sent, which fixes the order of the lines.
        QCOMPARE(lines.size(), 3);
        const QByteArray& upload = lines[0];
        QVERIFY2(upload.startsWith("larkmoor.arcd.request: id=nginx-7f3a POST /api/v1/documents status=201 "),
                 upload.constData());
        // The values that are known are given in full; the duration varies, so only its name is
        // checked.
        const QByteArrayList fields{"kind=text_file", "bytes=" + QByteArray::number(content.size()), "pages=1", "ms="};
        for (const QByteArray& field : fields) {
            // The space in front ties the match to the start of a field, so "ms=" is not found at
            // the end of a longer name.
            QVERIFY2(upload.contains(" " + field), upload.constData());
        }
        QVERIFY2(lines[1].startsWith("larkmoor.arcd.request: id=" + ownId + " POST /api/v1/documents status=415 "),
                 lines[1].constData());
        QVERIFY2(lines[1].contains(" cause=\""), lines[1].constData());
        QVERIFY2(lines[2].contains(" GET /healthz status=200 "), lines[2].constData());

        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray log = file.readAll();
        // Neither the pupil's name nor a word of the document reaches the log.
        QVERIFY2(!log.contains("Amelia") && !log.contains("Hartley"), log.constData());
        QVERIFY2(!log.contains("Quokka") && !log.contains("marmalade"), log.constData());
    }

    void failuresAreLoggedWithTheirCause_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("cause");
        // The first line makes the upload look like a PDF, so it gets as far as poppler, which
        // finds no document in it.
        QTest::addRow("PDF that poppler cannot load")
            << "Amelia Hartley.pdf" << QByteArray("%PDF-1.4\nnot a PDF at all\n")
            << QByteArray("larkmoor.service.read: a PDF could not be opened: poppler cannot load it");
        // The w:t element is closed by the tag of w:r, so the XML is broken while the zip package
        // around it is sound. The expected text stops before libxml2's error number.
        QTest::addRow("Word document whose text part is not XML")
            << "Amelia Hartley.docx"
            << PackagedDocuments::zip(PackagedDocuments::docxEntries("<w:p><w:r><w:t>Quokka</w:r></w:p>"))
            << QByteArray("larkmoor.service.read: a part of a package is not well-formed XML: libxml2 error ");
    }
    void failuresAreLoggedWithTheirCause()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, cause);
        QTemporaryDir logs;
        const QString logPath = logs.filePath(QStringLiteral("arcd.log"));
        // A log that does not exist yet reads as empty, so the waits below simply try again.
        auto readLog = [&] {
            QFile file(logPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        // Quiet by default: the request's line says what the desktop was told, the stage says nothing more.
        {
            ServiceProcess quiet;
            quiet.logTo(logPath);
            QVERIFY(quiet.start());
            QCOMPARE(ServiceClient(quiet).upload(fileName, content).status, 422);
            // The request's line is awaited first; looking for missing text before it has arrived
            // would prove nothing.
            QTRY_VERIFY(readLog().contains(" status=422 "));
            QVERIFY2(!readLog().contains("larkmoor.service."), readLog().constData());
        }
        // The second service starts with a fresh log, so nothing found below can come from the
        // first.
        QFile::remove(logPath);

        // Turned on with Qt's own rules, the stage names the cause.
        const QByteArray rulesBefore = qgetenv("QT_LOGGING_RULES");
        // The variable belongs to the whole test process. The guard puts it back even when a
        // failed check returns early, so later tests do not start their services with full
        // logging.
        const auto restore = qScopeGuard([&] { qputenv("QT_LOGGING_RULES", rulesBefore); });
        qputenv("QT_LOGGING_RULES", "larkmoor.*=true");
        // Created only now, since a child process takes over the environment as it is when it
        // starts.
        ServiceProcess service;
        service.logTo(logPath);
        QVERIFY(service.start());
        QCOMPARE(ServiceClient(service).upload(fileName, content).status, 422);
        QTRY_VERIFY2(readLog().contains(cause), readLog().constData());
        // Neither the pupil's name nor a word of the document reaches the log.
        QVERIFY2(!readLog().contains("Amelia") && !readLog().contains("Quokka"), readLog().constData());
    }

    void countsForMonitoring()
    {
        ServiceProcess service;
        QVERIFY(service.start());
        ServiceClient client(service);
        QCOMPARE(client.upload(QStringLiteral("a.md"), "# Heading\n\nSome words to arc.").status, 201);
        QCOMPARE(client.upload(QStringLiteral("b.txt"), "Two paragraphs.\n\nOf words.").status, 201);
        // The length is given because the text begins with NUL bytes: 4 of them and 6 letters make
        // 10. Without it the array would end at the first NUL and be empty.
        QCOMPARE(client.upload(QStringLiteral("c.txt"), QByteArray("\0\0\0\0binary", 10)).status, 422);

        const Answer answer = client.get(service.url(QStringLiteral("/metrics")));
        QCOMPARE(answer.status, 200);
        QVERIFY2(answer.contentType.startsWith("text/plain; version=0.0.4"), answer.contentType.constData());
        const QByteArray& text = answer.body;
        // Every line a comment or one sample, as monitoring reads them.
        static const QRegularExpression sample(
            QStringLiteral("^[a-z_]+(\\{[a-z_]+=\"[^\"]*\"(,[a-z_]+=\"[^\"]*\")*\\})? -?[0-9.e+]+$"));
        // trimmed() drops the final line break, which would otherwise give an empty last line that
        // is neither comment nor sample.
        for (const QByteArray& line : text.trimmed().split('\n'))
            QVERIFY2(line.startsWith("# ") || sample.match(QString::fromUtf8(line)).hasMatch(), line.constData());

        QCOMPARE(metric(text, "larkmoor_arcd_uploads_total{kind=\"markdown_file\",result=\"created\"}"), 1.0);
        QCOMPARE(metric(text, "larkmoor_arcd_uploads_total{kind=\"text_file\",result=\"created\"}"), 1.0);
        QCOMPARE(metric(text, "larkmoor_arcd_uploads_total{kind=\"text_file\",result=\"refused\"}"), 1.0);
        // Refused uploads are timed as well: two created and one refused make three.
        QCOMPARE(metric(text, "larkmoor_arcd_upload_duration_seconds_count"), 3.0);
        // Histogram buckets are cumulative, so the last one holds every upload and equals the
        // count.
        QCOMPARE(metric(text, "larkmoor_arcd_upload_duration_seconds_bucket{le=\"+Inf\"}"), 3.0);
        // How many finish within a tenth of a second depends on the machine, so only the upper
        // bound is checked.
        QVERIFY(metric(text, "larkmoor_arcd_upload_duration_seconds_bucket{le=\"0.1\"}") <= 3.0);
        // All three uploads have been answered, so nothing may be left waiting or at work.
        QCOMPARE(metric(text, "larkmoor_arcd_conversions_waiting"), 0.0);
        QCOMPARE(metric(text, "larkmoor_arcd_workers_busy"), 0.0);
        QVERIFY(metric(text, "larkmoor_arcd_workers") >= 1);
        QVERIFY(metric(text, "larkmoor_arcd_data_free_bytes") > 0);
    }
};

QTEST_MAIN(TestServiceOperation)
#include "tst_ServiceOperation.moc"
