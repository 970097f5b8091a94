/*
 * Runs ArcApiClient against scripted HTTP servers and checks what it sends, what it makes of each
 * answer and which files it leaves behind. A test queues an answer, calls arc(), which waits for
 * the upload coroutine and returns an Outcome, then inspects the result or the exception through
 * errorAs(). Uploads save their PDFs under the shared supportFolder(), which initTestCase() sets
 * before the first upload and whose arcs/ cleanup() empties after each test. Tests that fill a
 * disk or check permissions pass an ArcFolder of their own.
 */
#include "ArcApiClient.h"
#include "ScriptedHttpServer.h"
#include "SmallFilesystem.h"

#include "LimitedBody.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

#include <sys/stat.h>

using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {

/// What arcFile ended with: a result or the exception it threw.
struct Outcome {
    // attempt() sets exactly one of the two. describe() relies on that: with no result it rethrows
    // error, which must not be null then.
    std::optional<ArcResult> result;
    std::exception_ptr error;

    [[nodiscard]] QString describe() const
    {
        if (result)
            return QStringLiteral("result ") + result->documentId();
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return QStringLiteral("exception ") + QString::fromUtf8(e.what());
        }
    }
};

/// The support folder whose arcs/ receives the PDFs of the tests' uploads.
QString& supportFolder()
{
    // Empty until initTestCase() assigns it through the returned reference.
    static QString folder;
    return folder;
}

// The arguments are taken by value because the coroutine's frame must own them while it is
// suspended; a reference to a caller's temporary could dangle by then. An exception is kept as a
// pointer, so its exact type survives for errorAs().
QCoro::Task<Outcome> attempt(ArcApiClient client, QString path, ReadingSettings settings, ArcFolder arcs)
{
    try {
        co_return Outcome{co_await client.arcFile(path, settings, arcs), {}};
    } catch (...) {
        co_return Outcome{std::nullopt, std::current_exception()};
    }
}

Outcome arc(const ArcApiClient& client, const QString& path,
            const ReadingSettings& settings = ReadingSettings::defaults(),
            const ArcFolder& arcs = ArcFolder(supportFolder()))
{
    // waitFor() runs an event loop until the task ends, so a test can use the coroutine like a
    // plain function. The default folder argument is evaluated at each call, hence after
    // initTestCase() has set it.
    return QCoro::waitFor(attempt(client, path, settings, arcs));
}

QByteArray contentsOf(const QString& path)
{
    // An unreadable file and an empty one both give an empty array, so the comparisons with
    // non-empty contents also prove that the file exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The files in arcs/ of support, hidden ones included.
QStringList arcsFiles(const QString& support = supportFolder())
{
    // A folder that does not exist lists as empty, so a check for no files also passes when arcs/
    // was never created.
    return QDir(QDir(support).filePath(QStringLiteral("arcs")))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Gives a copy of the exception if it is an E or derives from E, and nothing for a success or
// another type. Because std::system_error derives from std::runtime_error, a test that wants a
// plain runtime_error must rule out system_error separately.
template <typename E>
std::optional<E> errorAs(const Outcome& outcome)
{
    if (!outcome.error)
        return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const E& e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

/// One part of a multipart/form-data body.
struct FormPart {
    QByteArray disposition;
    QByteArray contentType;
    QByteArray content;
};

QList<FormPart> parseMultipart(const QByteArray& body, const QByteArray& contentType)
{
    // The 9 is the length of "boundary=". All that follows it is taken, so the boundary must be
    // the header's last parameter; quotes are dropped. For example, boundary="abc" gives the
    // delimiter --abc.
    const QByteArray boundary = "--" + contentType.mid(contentType.indexOf("boundary=") + 9).replace('"', "");
    QList<FormPart> parts;
    qsizetype at = body.indexOf(boundary);
    while (at >= 0) {
        const qsizetype start = at + boundary.size();
        // Two dashes straight after a delimiter mark the end of the body.
        if (body.mid(start, 2) == "--")
            break;
        // The line break before a delimiter belongs to the delimiter, not to the content.
        // Searching for both together keeps a file's own final newline in its part.
        const qsizetype next = body.indexOf("\r\n" + boundary, start);
        if (next < 0)
            break;
        // Skips the line break after the delimiter: with start at 10 and next at 50, the part is
        // the 38 bytes from 12 on.
        const QByteArray raw = body.mid(start + 2, next - start - 2);
        const qsizetype split = raw.indexOf("\r\n\r\n");
        FormPart part;
        // Only the headers before the blank line are split into lines; splitting at \n leaves a
        // \r, which trimmed() removes. The offsets 20 and 13 below are the lengths of the two
        // header names with their colons.
        for (const QByteArray& line : raw.left(split).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-disposition:"))
                part.disposition = trimmed.mid(20).trimmed();
            else if (trimmed.toLower().startsWith("content-type:"))
                part.contentType = trimmed.mid(13).trimmed();
        }
        part.content = raw.mid(split + 4);
        parts.append(part);
        // Steps over the line break, so at stands on the next delimiter again, as the loop
        // expects.
        at = next + 2;
    }
    return parts;
}

QByteArray fieldName(const FormPart& part)
{
    // The text filename=" contains name=" too, so this finds the field's name only because name
    // stands before filename in the disposition. The 6 is the length of name=" with its quote.
    const qsizetype start = part.disposition.indexOf("name=\"") + 6;
    return part.disposition.mid(start, part.disposition.indexOf('"', start) - start);
}

// By default a complete success: status 201 and a document id, without which the client fails (see
// brokenAnswersFail). Tests change only the part they are about.
ScriptedResponse created(QByteArray body = "%PDF-1.7 arced", Headers headers = {{"x-document-id", "doc-1"}})
{
    ScriptedResponse response;
    response.status = 201;
    response.reason = "Created";
    response.headers = std::move(headers);
    response.body = std::move(body);
    return response;
}

/// A port on 127.0.0.1 on which nothing listens.
quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port. Once the server is closed, a connection to that
    // port is refused.
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

class TestArcApiClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Must come before the first arc() call that uses the default folder.
        supportFolder() = m_dir.filePath(QStringLiteral("support"));
        m_document = writeFile(QStringLiteral("notes.txt"), "Once upon a time, a line bent gently.\n");
    }

    void cleanup()
    {
        // Each test starts with an empty arcs/: what one leaves cannot pass for another's.
        QDir(QDir(supportFolder()).filePath(QStringLiteral("arcs"))).removeRecursively();
    }

    void sendsSettingsThenTheFile()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(created());
        // The constructor takes the arc radius before the font size, while the form sends
        // font_size first: 425.0 is the first argument here but the second part below.
        const ReadingSettings settings(425.0, 16.0, 1.6, 75.0, ReadingFont::sans);
        const Outcome outcome = arc(ArcApiClient(server.url()), m_document, settings);
        QVERIFY2(outcome.result, qPrintable(outcome.describe()));

        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/v1/documents"));
        QVERIFY(request.header("content-type").startsWith("multipart/form-data; boundary="));
        // The declared length must match the bytes received, which also shows that the upload's
        // size is known before its body is sent.
        QCOMPARE(request.header("content-length").toLongLong(), request.body.size());
        QVERIFY(request.header("authorization").isEmpty());
        QVERIFY(request.header("cookie").isEmpty());

        const QList<FormPart> parts = parseMultipart(request.body, request.header("content-type"));
        // Five settings and then the file, which is why the file is parts[5] below.
        QCOMPARE(parts.size(), 6);
        const QList<QPair<QByteArray, QByteArray>> expected{
            {"font_size", "16.0"}, {"arc_radius", "425.0"}, {"line_spacing", "1.6"},
            {"page_width", "75.0"}, {"font", "sans"}};
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(fieldName(parts[i]), expected[i].first);
            QCOMPARE(parts[i].content, expected[i].second);
        }
        QCOMPARE(parts[5].disposition, QByteArray(R"(form-data; name="file"; filename="notes.txt")"));
        QCOMPARE(parts[5].contentType, QByteArray("text/plain"));
        QCOMPARE(parts[5].content, QByteArray("Once upon a time, a line bent gently.\n"));
    }

    void settingsFields_data()
    {
        QTest::addColumn<ReadingSettings>("settings");
        QTest::addColumn<QStringList>("values");
        QTest::addRow("defaults") << ReadingSettings::defaults()
                                  << QStringList{"16.0", "425.0", "1.6", "75.0", "sans"};
        // Values must go out with all the digits needed to read back the same double:
        // 1.6000000000000003 may not shrink to 1.6. A whole number still keeps one decimal, so
        // 40.0 is sent as "40.0", not "40".
        QTest::addRow("slider values with all digits")
            << ReadingSettings(512.3478260869565, 13.25, 1.6000000000000003, 40.0, ReadingFont::serif)
            << QStringList{"13.25", "512.3478260869565", "1.6000000000000003", "40.0", "serif"};
        QTest::addRow("Atkinson Hyperlegible") << ReadingSettings(425.0, 16.0, 1.6, 75.0, ReadingFont::hyperlegible)
                                               << QStringList{"16.0", "425.0", "1.6", "75.0", "hyperlegible"};
        QTest::addRow("Lexend") << ReadingSettings(425.0, 16.0, 1.6, 75.0, ReadingFont::lexend)
                                << QStringList{"16.0", "425.0", "1.6", "75.0", "lexend"};
        QTest::addRow("OpenDyslexic") << ReadingSettings(425.0, 16.0, 1.6, 75.0, ReadingFont::dyslexic)
                                      << QStringList{"16.0", "425.0", "1.6", "75.0", "dyslexic"};
    }
    void settingsFields()
    {
        QFETCH(ReadingSettings, settings);
        QFETCH(QStringList, values);
        // Names and values are collected in the order returned, so the comparisons below also fix
        // the order of the fields.
        const auto fields = ArcApiClient::settingsFields(settings);
        QStringList names;
        QStringList texts;
        for (const auto& [name, value] : fields) {
            names.append(name);
            texts.append(value);
        }
        QCOMPARE(names, (QStringList{"font_size", "arc_radius", "line_spacing", "page_width", "font"}));
        QCOMPARE(texts, values);
    }

    void filePartNameAndType_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QByteArray>("contentType");
        // The extension is matched without regard to case, while the name is sent with its
        // capitals.
        QTest::addRow("markdown in capitals keeps its name")
            << "Chapter One.MD" << QByteArray(R"(form-data; name="file"; filename="Chapter One.MD")")
            << QByteArray("text/plain");
        QTest::addRow("unknown extension")
            << "photo.webp" << QByteArray(R"(form-data; name="file"; filename="photo.webp")")
            << QByteArray("application/octet-stream");
        // A quote would end the filename and a line break would end the header, so they go out
        // percent-encoded: " as %22, \r as %0D and \n as %0A. The space and the colon stay as they
        // are.
        QTest::addRow("quote and line breaks escaped")
            << "say \"hi\"\r\nX-Injected: 1.txt"
            << QByteArray(R"(form-data; name="file"; filename="say %22hi%22%0D%0AX-Injected: 1.txt")")
            << QByteArray("text/plain");
        QTest::addRow("non-ASCII name as UTF-8")
            << QStringLiteral("Zoë’s notes.pdf")
            << QByteArray("form-data; name=\"file\"; filename=\"") + QStringLiteral("Zoë’s notes.pdf").toUtf8() + '"'
            << QByteArray("application/pdf");
    }
    void filePartNameAndType()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, disposition);
        QFETCH(QByteArray, contentType);

        // The file is really created under the row's name, because the client takes the name it
        // sends from the path.
        const QString path = writeFile(fileName, "content");
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(created());
        const Outcome outcome = arc(ArcApiClient(server.url()), path);
        QVERIFY2(outcome.result, qPrintable(outcome.describe()));

        const RecordedRequest request = server.requests().value(0);
        const QList<FormPart> parts = parseMultipart(request.body, request.header("content-type"));
        QCOMPARE(parts.size(), 6);
        QCOMPARE(parts[5].disposition, disposition);
        QCOMPARE(parts[5].contentType, contentType);
        QCOMPARE(parts[5].content, QByteArray("content"));
        // The name cannot add a part header of its own.
        QVERIFY(!request.body.contains("\r\nX-Injected"));
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("documentId");
        QTest::addColumn<QString>("originalPreview");

        // The text expected whenever an answer holds no usable list of errors.
        const QString fallback = QString::fromUtf8(ArcApiException::kFallbackMessage);
        // The header names differ in case on purpose: they must be found however the service
        // writes them.
        const Headers ids{{"X-Document-Id", "doc-42"}, {"x-original-preview-path", "/previews/doc-42/original.png"}};
        QTest::addRow("422 joins the errors")
            << 422 << Headers{{"Content-Type", "application/json"}}
            << QByteArray(R"({"errors":["File is empty","Try another file"]})") << false
            << "File is empty. Try another file" << QString() << QString();
        // An empty list is still a valid list, so the message is empty and not the fallback. This
        // differs from a body without a usable list.
        QTest::addRow("empty errors array gives an empty message")
            << 422 << Headers{{"Content-Type", "application/json"}} << QByteArray(R"({"errors":[]})") << false
            << QString("") << QString() << QString();
        // Entries of other types are turned into text and joined like strings, with a full stop
        // and a space between them.
        QTest::addRow("errors that are not texts") << 400 << Headers{} << QByteArray(R"({"errors":[42,1.5,true,null]})")
                                                   << false << "42. 1.5. true. null" << QString() << QString();
        // A PDF body does not make a success: a 200 is treated as a failure, where the same kind
        // of body with a 201 is accepted.
        QTest::addRow("200 with a PDF is a failure")
            << 200 << Headers{{"Content-Type", "application/pdf"}} << QByteArray("%PDF-1.7") << false << fallback
            << QString() << QString();
        // A failure still reports the document id and the preview path when the headers carry
        // them, even if the body is of no use.
        QTest::addRow("500 with HTML keeps the document id")
            << 500 << (Headers{{"Content-Type", "text/html"}} + ids) << QByteArray("<html><body>Oops</body></html>")
            << false << fallback << "doc-42" << "/previews/doc-42/original.png";
        QTest::addRow("errors as a text") << 500 << ids << QByteArray(R"({"errors":"broken"})") << false << fallback
                                          << "doc-42" << "/previews/doc-42/original.png";
        QTest::addRow("a JSON array") << 503 << Headers{} << QByteArray(R"(["busy"])") << false << fallback << QString()
                                      << QString();
        QTest::addRow("empty body") << 502 << Headers{} << QByteArray() << false << fallback << QString() << QString();
        QTest::addRow("UTF-8 by its charset")
            << 422 << Headers{{"Content-Type", "application/json; charset=UTF-8"}}
            << QStringLiteral(R"({"errors":["Fichier illisible é"]})").toUtf8() << false
            << QStringLiteral("Fichier illisible é") << QString() << QString();
        // The byte \xe9 is é in Latin-1, the encoding assumed when the header names no charset.
        QTest::addRow("Latin-1 without a charset")
            << 422 << Headers{{"Content-Type", "application/json"}} << QByteArray("{\"errors\":[\"caf\xe9\"]}")
            << false << QStringLiteral("café") << QString() << QString();
        // The same bytes declared as UTF-8 are invalid, since \xe9 would have to be followed by
        // continuation bytes. The charset is quoted here, so its quotes must be removed before it
        // is recognised.
        QTest::addRow("invalid UTF-8 falls back")
            << 422 << Headers{{"Content-Type", "application/json; charset=\"utf-8\""}}
            << QByteArray("{\"errors\":[\"caf\xe9\"]}") << false << fallback << QString() << QString();
        QTest::addRow("unknown charset falls back")
            << 422 << Headers{{"Content-Type", "application/json; charset=x-unheard-of"}}
            << QByteArray(R"({"errors":["a"]})") << false << fallback << QString() << QString();
        // Following the redirect would mean a connection to the address in Location; the client
        // must instead report the 307 as a failure.
        QTest::addRow("redirect is not followed")
            << 307 << Headers{{"Location", "http://127.0.0.1:1/elsewhere"}} << QByteArray() << false << fallback
            << QString() << QString();
        // A row that succeeds must have either the document id alone or all three headers, because
        // answers() takes more than one header as a sign that a translated preview is expected.
        QTest::addRow("201 with all headers")
            << 201 << (ids + Headers{{"X-TRANSLATED-PREVIEW-PATH", "/previews/doc-42/arced.png"}})
            << QByteArray("%PDF-1.7 arced") << true << QString() << "doc-42" << "/previews/doc-42/original.png";
        QTest::addRow("201 with only its document id")
            << 201 << Headers{{"x-document-id", "doc-7"}} << QByteArray("%PDF-1.7 arced") << true << QString()
            << "doc-7" << QString();
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(Headers, headers);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        QFETCH(QString, documentId);
        QFETCH(QString, originalPreview);

        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedResponse{status, "Status", headers, body, 0, 0, false});
        const Outcome outcome = arc(ArcApiClient(server.url()), m_document);
        // Tells null from empty: QString() in a row means the header is absent and becomes
        // nullopt, while an empty but non-null text would be expected as a value.
        const auto optional = [](const QString& text) {
            return text.isNull() ? std::optional<QString>() : std::optional<QString>(text);
        };

        if (succeeds) {
            QVERIFY2(outcome.result, qPrintable(outcome.describe()));
            QCOMPARE(contentsOf(outcome.result->pdfFile()), body);
            QCOMPARE(QFileInfo(outcome.result->pdfFile()).absolutePath(),
                     QDir(supportFolder()).absoluteFilePath(QStringLiteral("arcs")));
            QCOMPARE(outcome.result->documentId(), documentId);
            QCOMPARE(outcome.result->originalPreviewPath(), optional(originalPreview));
            ArcFolder::discard(outcome.result->pdfFile());
            // With the document id alone the size is 1 and no translated preview may appear; with
            // all three headers it is 3.
            const bool hasTranslated = headers.size() > 1;
            QCOMPARE(outcome.result->translatedPreviewPath().has_value(), hasTranslated);
            if (hasTranslated)
                QCOMPARE(*outcome.result->translatedPreviewPath(), QStringLiteral("/previews/doc-42/arced.png"));
            return;
        }
        const auto failure = errorAs<ArcApiException>(outcome);
        QVERIFY2(failure, qPrintable(outcome.describe()));
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->documentId(), optional(documentId));
        QCOMPARE(failure->originalPreviewPath(), optional(originalPreview));
        // One request means that the client neither tried again nor followed the redirect to this
        // server.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(arcsFiles(), QStringList());
    }

    void headersLateIsATimeOut()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedResponse late = created();
        // Ten times the client's limit of 300 ms, so the time-out comes first by a wide margin.
        late.delayBeforeHeadersMs = 3000;
        server.enqueue(late);
        const Outcome outcome = arc(ArcApiClient(server.url(), std::chrono::milliseconds(300)), m_document);
        const auto error = errorAs<std::system_error>(outcome);
        // A time-out surfaces as std::system_error with the code timed_out, so callers can tell it
        // from an answer of the service, which would be an ArcApiException.
        QVERIFY2(error, qPrintable(outcome.describe()));
        QCOMPARE(error->code(), std::make_error_code(std::errc::timed_out));
        QVERIFY(!errorAs<ArcApiException>(outcome));
    }

    void slowBodyAfterTimelyHeadersSucceeds()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedResponse slow = created(QByteArray(64 * 1024, 'p'), {{"x-document-id", "slow"}});
        // The body comes 1500 ms late, three times the client's limit of 500 ms, yet the upload
        // must succeed: the limit covers the wait for the headers, not the transfer of the PDF.
        slow.delayBeforeBodyMs = 1500;
        server.enqueue(slow);
        const Outcome outcome = arc(ArcApiClient(server.url(), std::chrono::milliseconds(500)), m_document);
        QVERIFY2(outcome.result, qPrintable(outcome.describe()));
        QCOMPARE(outcome.result->documentId(), QStringLiteral("slow"));
        QCOMPARE(contentsOf(outcome.result->pdfFile()), QByteArray(64 * 1024, 'p'));
        ArcFolder::discard(outcome.result->pdfFile());
    }

    void failuresBeforeAnAnswer_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addRow("connection breaks in the body") << "broken";
        QTest::addRow("nothing listens") << "refused";
        QTest::addRow("file cannot be read") << "missing";
    }
    void failuresBeforeAnAnswer()
    {
        QFETCH(QString, failure);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // Queued for all three rows, but only the "broken" row receives it; the other two fail
        // before a request reaches this server.
        ScriptedResponse broken = created(QByteArray(4096, 'p'));
        broken.closeMidBody = true;
        server.enqueue(broken);

        QUrl url = server.url();
        QString path = m_document;
        if (failure == QLatin1String("refused"))
            url.setPort(closedPort());
        if (failure == QLatin1String("missing"))
            path = m_dir.filePath(QStringLiteral("gone.pdf"));

        const Outcome outcome = arc(ArcApiClient(url), path);
        // The three checks together pin down a plain runtime_error: the first alone would also
        // accept a system_error, such as a time-out.
        QVERIFY2(errorAs<std::runtime_error>(outcome), qPrintable(outcome.describe()));
        QVERIFY(!errorAs<ArcApiException>(outcome));
        QVERIFY(!errorAs<std::system_error>(outcome));
        // An unreadable file must be noticed before a connection is opened.
        if (failure == QLatin1String("missing"))
            QCOMPARE(server.connectionCount(), 0);
        // For the connection that breaks in the body, this shows that the partly received PDF has
        // been removed.
        QCOMPARE(arcsFiles(), QStringList());
    }

    void brokenAnswersFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QByteArray>("body");
        // The wrapping JSON adds 15 bytes to the kAnswerLimit letters, so the body is 15 bytes
        // over the limit.
        const QByteArray tooLarge = "{\"errors\":[\"" + QByteArray(LimitedBody::kAnswerLimit, 'e') + "\"]}";
        // Without an id that holds more than blanks, a 201 fails even though its PDF arrives in
        // full, and no file may stay in arcs/.
        QTest::addRow("201 without a document id") << 201 << Headers{} << QByteArray("%PDF-1.7 arced");
        QTest::addRow("201 with an empty document id")
            << 201 << Headers{{"x-document-id", ""}} << QByteArray("%PDF-1.7 arced");
        QTest::addRow("201 with a blank document id")
            << 201 << Headers{{"x-document-id", "   "}} << QByteArray("%PDF-1.7 arced");
        // The header names a document, but an answer too long to read must end in a plain
        // runtime_error that carries no id.
        QTest::addRow("error answer over the limit")
            << 500 << Headers{{"Content-Type", "application/json"}, {"x-document-id", "doc-9"}} << tooLarge;
        // One byte over the limit: a redirect's body is bounded like that of an error, although
        // nothing in it is used.
        QTest::addRow("redirect answer over the limit")
            << 302 << Headers{{"Location", "http://127.0.0.1:1/"}} << QByteArray(LimitedBody::kAnswerLimit + 1, 'r');
    }
    void brokenAnswersFail()
    {
        QFETCH(int, status);
        QFETCH(Headers, headers);
        QFETCH(QByteArray, body);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedResponse{status, "Status", headers, body, 0, 0, false});

        const Outcome outcome = arc(ArcApiClient(server.url()), m_document);
        QVERIFY2(errorAs<std::runtime_error>(outcome), qPrintable(outcome.describe()));
        // An ArcApiException stands for an answer the client could read; these answers break its
        // rules, so they must not appear as one.
        QVERIFY(!errorAs<ArcApiException>(outcome));
        QVERIFY(!errorAs<std::system_error>(outcome));
        QCOMPARE(arcsFiles(), QStringList());
    }

    void errorAnswerJustUnderTheLimitIsRead()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // The counterpart of the row over the limit: with 15 bytes of JSON around the text, the
        // body ends 49 bytes below kAnswerLimit and must be read whole.
        const QByteArray text(LimitedBody::kAnswerLimit - 64, 'e');
        server.enqueue(ScriptedResponse{422, "Unprocessable", {{"Content-Type", "application/json"}},
                                        "{\"errors\":[\"" + text + "\"]}", 0, 0, false});
        const auto failure = errorAs<ArcApiException>(arc(ArcApiClient(server.url()), m_document));
        QVERIFY(failure);
        QCOMPARE(failure->message(), QString::fromLatin1(text));
    }

    void pdfStreamsIntoAPrivateFileOfArcs()
    {
        // Written as it arrives, in a file of arcs/ only its owner may read,
        // whatever the process's umask.
        const mode_t umaskBefore = ::umask(0);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // Rising numbers make the content differ along its length, so a chunk lost, repeated or
        // swapped would show in the comparison; a run of one letter would hide a swap.
        QByteArray pdf("%PDF-1.7\n");
        for (int i = 0; pdf.size() < 12 * 1024 * 1024; ++i)
            pdf += QByteArray::number(i) + ' ';
        server.enqueue(created(pdf, {{"x-document-id", "large"}}));
        QTemporaryDir support;
        const Outcome outcome = arc(ArcApiClient(server.url()), m_document, ReadingSettings::defaults(),
                                    ArcFolder(support.path()));
        ::umask(umaskBefore);
        QVERIFY2(outcome.result, qPrintable(outcome.describe()));
        const QString arcsPath = QDir(support.path()).filePath(QStringLiteral("arcs"));
        QCOMPARE(QFileInfo(outcome.result->pdfFile()).absolutePath(), arcsPath);
        QCOMPARE(contentsOf(outcome.result->pdfFile()), pdf);
        // The mask keeps Qt's owner (0x7000), group (0x0070) and other (0x0007) bits and drops
        // 0x0700, which tells what the current user may do and would repeat the owner's rights.
        // The file must come out as 0x6000: its owner reads and writes, nobody else has access.
        QCOMPARE(QFileInfo(outcome.result->pdfFile()).permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The folder also needs the owner's execute bit, 0x7000 in all, since a folder cannot be
        // entered without it.
        QCOMPARE(QFileInfo(arcsPath).permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(arcsFiles(support.path()).size(), 1);
    }

    void fullDiskFailsAndLeavesNothing()
    {
        // The disk holds 256 KiB and the PDF is 2 MiB, eight times as much, so writing must fail
        // partway.
        SmallFilesystem disk(256 * 1024);
        // Where such a disk cannot be mounted, the test is skipped with the reason instead of
        // failing.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(created(QByteArray(2 * 1024 * 1024, 'p'), {{"x-document-id", "big"}}));
        const Outcome outcome = arc(ArcApiClient(server.url()), m_document, ReadingSettings::defaults(),
                                    ArcFolder(disk.path()));
        const auto error = errorAs<std::runtime_error>(outcome);
        QVERIFY2(error, qPrintable(outcome.describe()));
        QVERIFY2(QByteArray(error->what()).contains("could not be written"), error->what());
        // The part that did fit on the disk must be deleted too, or a failed upload would go on
        // filling it.
        QCOMPARE(arcsFiles(disk.path()), QStringList());
    }

    void fetchPreview_data()
    {
        // SERVICE and OTHER are placeholders, because the servers' ports are known only once they
        // listen. The column asked separates addresses refused without a request from answers
        // rejected after one.
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<bool>("asked");
        QTest::addRow("the service's own picture") << "SERVICE/previews/a.png" << 200 << qint64(2048) << true << true;
        QTest::addRow("another port") << "OTHER/previews/a.png" << 200 << qint64(2048) << false << false;
        QTest::addRow("a local file") << "file:///etc/passwd" << 200 << qint64(2048) << false << false;
        QTest::addRow("a resource of the app") << "qrc:/assets/images/logo_open_book.png" << 200 << qint64(2048)
                                               << false << false;
        QTest::addRow("a 404") << "SERVICE/previews/a.png" << 404 << qint64(10) << false << true;
        QTest::addRow("a redirect elsewhere") << "SERVICE/previews/a.png" << 302 << qint64(0) << false << true;
        // One byte more than the client accepts, so the picture is dropped although the status is
        // 200.
        QTest::addRow("a picture over the limit")
            << "SERVICE/previews/a.png" << 200 << ArcApiClient::kPreviewLimit + 1 << false << true;
    }
    void fetchPreview()
    {
        QFETCH(QString, address);
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(bool, fetched);
        QFETCH(bool, asked);
        ScriptedHttpServer other;
        QVERIFY(other.listen());
        // The second server would answer with a picture, so a client that wrongly went there would
        // be caught by the connection count at the end.
        other.setDefaultResponse({200, "OK", {{"Content-Type", "image/png"}}, QByteArray(64, 'o'), 0, 0, false});
        ScriptedHttpServer service;
        QVERIFY(service.listen());
        const QByteArray body(size, 'p');
        // The Location header is sent with each status but matters only for the 302 row, where it
        // points to the other server.
        service.enqueue({status, "Status",
                         {{"Content-Type", "image/png"},
                          {"Location", other.url().toString().toUtf8() + "/previews/a.png"}},
                         body, 0, 0, false});
        address.replace(QStringLiteral("SERVICE"), service.url().toString());
        address.replace(QStringLiteral("OTHER"), other.url().toString());

        const std::optional<QByteArray> picture = QCoro::waitFor(ArcApiClient(service.url()).fetchPreview(address));
        QCOMPARE(picture.has_value(), fetched);
        if (fetched)
            QCOMPARE(*picture, body);
        QCOMPARE(service.requests().size(), asked ? 1 : 0);
        QCOMPARE(other.connectionCount(), 0);
    }

    void uploadsRunSideBySide()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedResponse answer = created("%PDF-1.7 arced", {{"x-document-id", "same"}});
        // Holds back each answer so that the three uploads are under way together. As nothing is
        // queued, the default response serves all three.
        answer.delayBeforeHeadersMs = 200;
        server.setDefaultResponse(answer);

        // The lambda captures nothing and takes its arguments by value: captures would live in the
        // closure, not in the coroutine's frame.
        auto both = [](ArcApiClient client, QString path) -> QCoro::Task<int> {
            // A QCoro task starts running when it is called, not when it is awaited, so all three
            // uploads have begun before the first co_await below. Awaiting each call at once would
            // run them one after another.
            auto first = attempt(client, path, ReadingSettings::defaults(), ArcFolder(supportFolder()));
            auto second = attempt(client, path, ReadingSettings::defaults().copyWith(800.0), ArcFolder(supportFolder()));
            auto third = attempt(client, path, ReadingSettings::defaults().copyWith({}, 20.0), ArcFolder(supportFolder()));
            const int done = int((co_await first).result.has_value()) + int((co_await second).result.has_value())
                             + int((co_await third).result.has_value());
            co_return done;
        };
        QCOMPARE(QCoro::waitFor(both(ArcApiClient(server.url()), m_document)), 3);
        QCOMPARE(server.requests().size(), 3);
    }

    void reachability()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        QCOMPARE(QCoro::waitFor(ArcApiClient(server.url()).isReachable()), true);
        // The server may learn of the connection only when the event loop runs again, so this
        // waits for the count instead of reading it once.
        QTRY_COMPARE(server.connectionCount(), 1);
        // Reachability is judged by the connection alone; no document or other HTTP request may be
        // sent for it.
        QCOMPARE(server.requests().size(), 0);

        QUrl closed = server.url();
        closed.setPort(closedPort());
        QCOMPARE(QCoro::waitFor(ArcApiClient(closed).isReachable()), false);
        // An address that cannot be used counts as unreachable and must not throw.
        QCOMPARE(QCoro::waitFor(ArcApiClient(QUrl(QStringLiteral("not a url"))).isReachable()), false);
    }

    void defaultAddressIsTheBuiltOne()
    {
        const QUrl url = ArcApiClient::defaultBaseUrl();
        QVERIFY(url.isValid());
        QVERIFY(!url.host().isEmpty());
        // A client made without an address must use exactly the default one.
        QCOMPARE(ArcApiClient().baseUrl(), url);
    }

private:
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // QVERIFY returns without a value and so cannot be used in a function that returns a path;
        // qFatal() ends the whole run instead. A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Holds the tests' documents and the support folder, and deletes them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // The path of notes.txt, written once in initTestCase() and only read by the tests.
    QString m_document;
};

// Runs the tests with a QCoreApplication: the network code needs an event loop but no display.
QTEST_GUILESS_MAIN(TestArcApiClient)
#include "tst_ArcApiClient.moc"
