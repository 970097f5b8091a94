/*
 * Runs the HTTP side of the service: it takes an upload, has it converted on a worker pool and
 * streams the PDF back in the same response, beside routes for previews, health, metrics and the
 * latest version. start() binds the port before the listener thread runs; stop() closes it, waits
 * for the answers in hand and joins that thread. An upload needs a place from m_admission before
 * its body is read, then one in m_pool. RequestLog::current() gathers what is known of a request
 * until logRequest() writes it out and resets it.
 */
#include "ArcService.h"

#include "AnswerHeaders.h"
#include "HttpLog.h"
#include "OcrLanguages.h"
#include "RequestLog.h"
#include "ServiceLog.h"
#include "ServiceRoutes.h"
#include "UploadReceiver.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// Connections beside the uploads: previews, version checks, slow or idle clients.
constexpr int kOtherConnections = 512;
// What a full service suggests to wait before trying again, in seconds.
constexpr int kRetryAfterSeconds = 30;
// Field parts and multipart framing around the file: a few hundred bytes.
constexpr std::uint64_t kFormOverhead = 64 * 1024;
// Requests other than uploads need no body at all.
constexpr std::uint64_t kSmallBody = 64 * 1024;
const char* const kJson = "application/json; charset=utf-8";

void respondErrors(httplib::Response& response, int status, const QStringList& messages)
{
    // The log gets the messages as one line, so "A" and "B" become "A. B", while the client gets
    // the list through errorsJson().
    RequestLog::current().setCause(messages.join(QStringLiteral(". ")));
    response.status = status;
    response.set_content(ServiceFailure::errorsJson(messages).toStdString(), kJson);
}

void respondBusy(httplib::Response& response)
{
    // Named here because respondErrors() records just the cause; logRequest() passes the result on
    // to the upload metrics.
    RequestLog::current().setResult(QStringLiteral("busy"));
    response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    respondErrors(response, 503, {QStringLiteral("The service is busy with other documents. Please try again in a "
                                                 "minute.")});
}

QString defaultMessage(int status)
{
    switch (status) {
    case 404:
        return QStringLiteral("There is nothing at this address.");
    case 400:
    case 405:
        return QStringLiteral("The service could not understand this request.");
    case 413:
        return QStringLiteral("This request is too large.");
    case 414:
    case 431:
        return QStringLiteral("This request's address or headers are too long.");
    default:
        return QStringLiteral("Something went wrong on the service. Please try again in a moment.");
    }
}

/// Sends the PDF at path as the body, from disk, and deletes it once sent.
bool streamPdf(httplib::Response& response, const QString& path)
{
    // Shared, because both callbacks below need the file after this function has returned, and
    // std::function must be able to copy what they capture.
    auto pdf = std::make_shared<QFile>(path);
    if (!pdf->open(QIODevice::ReadOnly)) {
        qCWarning(lcHttp) << "the arced PDF could not be opened to be sent:" << pdf->errorString();
        // No callback has been registered yet, so nothing else on this path would delete the PDF.
        QFile::remove(path);
        return false;
    }
    response.set_content_provider(
        static_cast<size_t>(pdf->size()), "application/pdf",
        [pdf](size_t offset, size_t length, httplib::DataSink& sink) {
            if (!pdf->seek(static_cast<qint64>(offset)))
                return false;
            // Each call sends at most 256 KiB and cpp-httplib asks again from the new offset: a
            // 600 KiB PDF goes out as 256, 256 and 88. An empty read means the file ended early or
            // failed; returning false then breaks off the transfer.
            const QByteArray chunk = pdf->read(static_cast<qint64>(std::min<size_t>(length, 256 * 1024)));
            return !chunk.isEmpty() && sink.write(chunk.constData(), static_cast<size_t>(chunk.size()));
        },
        [pdf](bool) {
            // The flag for success is ignored: the PDF is deleted even when the client dropped the
            // connection halfway, so it can be fetched only once.
            pdf->close();
            QFile::remove(pdf->fileName());
        });
    return true;
}

} // namespace

// The initialisers build on one another: m_directory needs m_options, m_converter and m_admission
// need m_directory, and m_pool needs m_admission. C++ runs them in the order the class declares
// the members, so that order must be kept. A queue of zero or less means the number of places is
// worked out for this machine.
ArcService::ArcService(ServiceOptions options, QString ownVersion)
    : m_options(std::move(options)), m_ownVersion(std::move(ownVersion)), m_directory(m_options.dataDir),
      m_converter(m_directory),
      m_admission(m_options.queue > 0 ? m_options.queue : UploadAdmission::placesForThisMachine(), m_directory.root(),
                  std::int64_t(m_options.keepFreeMb) * 1024 * 1024),
      m_pool(m_options.workers, m_admission.maxPlaces())
{
    GuardedSocketStream::Limits limits;
    limits.requestTimeout = std::chrono::seconds(m_options.requestTimeoutSeconds);
    // No single phase may outlast the whole request. With a request timeout of 600 seconds the
    // idle and write limits are 30 seconds; with 20 seconds they are 20.
    limits.headerTimeout = std::min(limits.requestTimeout, limits.headerTimeout);
    limits.idleTimeout = std::min(limits.requestTimeout, std::chrono::milliseconds(30'000));
    limits.writeTimeout = limits.idleTimeout;
    // The same file limit plus kFormOverhead is used by the checks in routes() and handleUpload(),
    // so change them together. For 50 MB that is 52,428,800 + 65,536 = 52,494,336 bytes, with the
    // headers on top.
    limits.maxRequestBytes = limits.maxHeaderBytes + std::uint64_t(m_options.maxUploadMb) * 1024 * 1024 + kFormOverhead;
    // More connections than upload places, so health checks and previews still get through while
    // every place is taken.
    m_server = std::make_unique<GuardedHttpServer>(limits, size_t(m_admission.maxPlaces() + kOtherConnections));
    routes();

    // A quarter of the retention time, but at most 15 minutes: 24 hours would give 360 and is cut
    // to 15. The timer fires only while its thread runs a Qt event loop.
    m_cleanup.setInterval(std::chrono::minutes(std::min(15, m_options.retentionHours * 60 / 4)));
    m_cleanup.callOnTimeout([this] { removeExpired(); });
}

ArcService::~ArcService()
{
    // Destroying a std::thread that is still joinable ends the process, so the listener must be
    // joined first. After an earlier stop() this call finds nothing to join and returns early.
    stop();
}

bool ArcService::start()
{
    if (!m_directory.prepare()) {
        m_error = QStringLiteral("cannot create the data folder %1").arg(m_directory.root());
        return false;
    }
    const std::string host = m_options.host.toStdString();
    // Port 0 lets the system choose, and m_port then holds the real number. bind_to_port() gives
    // just a bool, so a failure is mapped to -1 and one test below serves both ways.
    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port(host);
    } else {
        m_port = m_server->bind_to_port(host, m_options.port) ? m_options.port : -1;
    }
    if (m_port <= 0) {
        m_error = QStringLiteral("cannot listen on %1:%2 (is another service already using it?)")
                      .arg(m_options.host)
                      .arg(m_options.port);
        return false;
    }
    m_server->widenBacklog();
    // What no running service owns was cut off by an earlier service's end;
    // other services sharing the folder keep theirs.
    m_directory.removeUploads();
    removeExpired();
    // listen_after_bind() blocks for as long as the service runs, hence the thread. The port is
    // bound already, so start() can report a port in use to its caller.
    m_listener = std::thread([this] {
        m_server->listen_after_bind();
        // Returns once the port is closed and every connection in hand has been answered.
        std::lock_guard lock(m_servedMutex);
        // Set under the mutex so that stop() cannot miss the notification between testing m_served
        // and starting to wait.
        m_served = true;
        m_servedChanged.notify_all();
    });
    m_cleanup.start();
    return true;
}

void ArcService::stop(std::chrono::milliseconds grace, const std::function<bool()>& hurry)
{
    m_cleanup.stop();
    // True when start() never got as far as the listener, or when an earlier stop() has finished;
    // that makes a second call harmless.
    if (!m_listener.joinable()) {
        m_pool.cancelAll();
        return;
    }
    // Set before the port closes, so that a health check on a connection still open already hears
    // that the service is stopping.
    m_stopping = true;
    // cpp-httplib closes the port only once its loop runs.
    const auto served = [this] {
        std::lock_guard lock(m_servedMutex);
        return m_served;
    };
    // The second test matters when the loop has already ended, for example because listening
    // failed at once: is_running() would then stay false and this would spin for ever.
    while (!m_server->is_running() && !served())
        std::this_thread::yield();
    m_server->closePort();
    const int inHand = m_admission.taken();
    if (inHand > 0)
        qCInfo(lcArcdService, "port closed; answering the %d uploads in hand first", inHand);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    {
        std::unique_lock lock(m_servedMutex);
        // The signal that asks to hurry cannot wake this wait: look again every 100 ms.
        while (!m_served && std::chrono::steady_clock::now() < deadline && !(hurry && hurry()))
            m_servedChanged.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                    std::chrono::milliseconds(100)));
        // Reached when the grace time is over or hurry() says so. Cancelling does not end the
        // handlers itself; they still answer their clients before the listener returns.
        if (!m_served) {
            qCWarning(lcArcdService, "stopping the conversions still in hand (%d uploads)", m_admission.taken());
            m_pool.cancelAll();
        }
    }
    // Waits without a deadline, so a conversion must end soon after it is cancelled. The lock is
    // released by the closing brace above; holding it here would deadlock with the listener, which
    // needs the mutex to set m_served.
    m_listener.join();
}

QString ArcService::publicUrl() const
{
    if (!m_options.publicUrl.isEmpty())
        return m_options.publicUrl;
    QString host = m_options.host;
    if (host == QLatin1String("0.0.0.0") || host == QLatin1String("::"))
        host = QSysInfo::machineHostName();
    else if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2").arg(host).arg(m_port);
}

int ArcService::removeExpired() const
{
    // Widened to 64 bits before the multiplication, so a long retention cannot overflow an int. 24
    // hours is 86,400 seconds back from now.
    return m_directory.removeOlderThan(QDateTime::currentDateTime().addSecs(-qint64(m_options.retentionHours) * 3600));
}

void ArcService::routes()
{
    // Taking a ContentReader means cpp-httplib does not read the body first: handleUpload() can
    // refuse a request on its headers and otherwise pulls the body in itself, chunk by chunk.
    m_server->Post(ServiceRoutes::kDocuments,
                   [this](const httplib::Request& request, httplib::Response& response,
                          const httplib::ContentReader& reader) { handleUpload(request, response, reader); });
    // "arced" is the translated preview's older name: library entries made
    // before hold addresses with it.
    m_server->Get(R"(/previews/([0-9a-f]{32})\.(original|translated|arced)\.png)",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      handlePreview(request, response);
                  });
    m_server->Get(ServiceRoutes::kLatestApp,
                  [this](const httplib::Request&, httplib::Response& response) { handleLatest(response); });
    m_server->Get("/healthz", [this](const httplib::Request&, httplib::Response& response) { handleHealth(response); });
    m_server->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) { handleMetrics(response); });
    m_server->set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) { logRequest(request, response); });

    // Nothing served here is to be read by a browser as anything but what it says it is.
    m_server->set_default_headers({{"x-content-type-options", "nosniff"}});
    // Only uploads carry a body; anything else with a large one is refused
    // before cpp-httplib would read it into memory.
    m_server->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        auto& log = RequestLog::current();
        log.begin(request.get_header_value("X-Request-Id"));
        response.set_header("x-request-id", log.id().toStdString());
        // Uploads skip the small limit below; handleUpload() applies their own.
        if (request.method == "POST" && request.path == ServiceRoutes::kDocuments)
            return httplib::Server::HandlerResponse::Unhandled;
        // A chunked body does not state its size, so it is refused outright. Without a
        // Content-Length the parse gives 0 and the request passes, as a plain GET should; a number
        // too big for 64 bits becomes the largest value and is refused.
        const bool chunked = request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
        if (chunked || std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10) > kSmallBody) {
            respondErrors(response, 413, {defaultMessage(413)});
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // A client that announces its upload size learns at once that it is too large.
    m_server->set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& response) {
        // A missing length reads as 0 and gets the go-ahead; handleUpload() and the receiver still
        // hold such an upload to the limit.
        const std::uint64_t length = std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10);
        if (length > std::uint64_t(m_options.maxUploadMb) * 1024 * 1024 + kFormOverhead) {
            respondErrors(response, 413, {UploadReceiver::tooLargeMessage(m_options.maxUploadMb)});
            return 413;
        }
        return 100;
    });
    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // Refused before routing (a broken or overlong request): the id is made now.
            if (!response.has_header("x-request-id"))
                response.set_header("x-request-id", RequestLog::current().id().toStdString());
            // An answer that already has a body, such as one from respondErrors(), is left alone.
            // Bare statuses, like the 404 for an unknown path, get the default message.
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            respondErrors(response, response.status, {defaultMessage(response.status)});
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_server->set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                       std::exception_ptr error) {
        // Rethrowing is the way to reach what an exception_ptr holds. The text of what() goes to
        // the log, while the client gets the general message for 500.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            qCWarning(lcArcdRequest, "id=%s %s %s threw: %s", qPrintable(RequestLog::current().id()),
                      request.method.c_str(), request.path.c_str(), e.what());
        } catch (...) {
            qCWarning(lcArcdRequest, "id=%s %s %s threw", qPrintable(RequestLog::current().id()),
                      request.method.c_str(), request.path.c_str());
        }
        respondErrors(response, 500, {defaultMessage(500)});
    });
}

void ArcService::handleUpload(const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader)
{
    const std::uint64_t maxFileBytes = std::uint64_t(m_options.maxUploadMb) * 1024 * 1024;
    // Without a Content-Length the largest allowed request is assumed, so that admission reckons
    // with the worst case for disk space.
    std::uint64_t declared = maxFileBytes + kFormOverhead;
    if (request.has_header("Content-Length")) {
        // Stricter than the strtoull() calls in routes(): "12abc" is an error here and gives 400,
        // not 12.
        bool ok = false;
        const qulonglong length = QString::fromStdString(request.get_header_value("Content-Length")).toULongLong(&ok);
        if (!ok)
            return respondErrors(response, 400, {defaultMessage(400)});
        // Refused before a byte of the body is read.
        if (length > maxFileBytes + kFormOverhead)
            return respondErrors(response, 413, {UploadReceiver::tooLargeMessage(m_options.maxUploadMb)});
        declared = length;
    }
    if (!request.is_multipart_form_data()) {
        return respondErrors(response, 400, {QStringLiteral("The document must be sent as a form upload with its "
                                                            "file in the part named \"file\".")});
    }
    // Held until the answer is made: the upload's place in the queue and its room on disk.
    const auto admitted = m_admission.admit(static_cast<std::int64_t>(declared));
    if (const auto* refusal = std::get_if<UploadAdmission::Refusal>(&admitted))
        return refuse(*refusal, response);
    // exchange() returns the old value, so the message appears once, at the first upload admitted
    // after a time of refusals for lack of room.
    if (m_storageFull.exchange(false))
        qCInfo(lcArcdStorage, "the data folder has room for uploads again");

    UploadReceiver receiver(m_directory, static_cast<std::int64_t>(maxFileBytes));
    // The reader calls the first function at the start of each form part and the second for each
    // piece of its data. If either returns false, reading stops and reader() returns false.
    const bool received = reader(
        [&receiver](const httplib::MultipartFormData& part) { return receiver.beginPart(part.name, part.filename); },
        [&receiver](const char* data, size_t size) { return receiver.receive(data, size); });
    // finish() runs only when the whole body has arrived.
    const bool stored = received && receiver.finish();
    const QString id = receiver.documentId();
    // Set before the checks that follow, so that an error answer carries the document's id too.
    // The log fields below are filled in early for the same reason.
    if (!id.isEmpty())
        response.set_header(AnswerHeaders::kDocumentId, id.toStdString());
    auto& log = RequestLog::current();
    log.setFileName(receiver.fileName());
    if (receiver.kind())
        log.setDocument(DocumentKinds::describe(*receiver.kind()), receiver.fileSize());

    // Tested before stored, because a receiver that refuses a part also ends the reading: the
    // general answers below would hide its exact reason.
    if (receiver.failure())
        return respondErrors(response, receiver.failure()->status(), {receiver.failure()->message()});
    // Here the connection or cpp-httplib ended the upload, not the receiver. The time limit gives
    // 408, a 413 already set in the response keeps its status but gets the clearer message, and
    // anything else counts as cut off.
    if (!stored) {
        const auto* stream = GuardedSocketStream::current();
        if (stream && stream->receiveDeadlinePassed()) {
            return respondErrors(response, 408, {QStringLiteral("The upload took too long and was stopped. Please "
                                                                "check the connection and try again.")});
        }
        if (response.status == 413)
            return respondErrors(response, 413, {UploadReceiver::tooLargeMessage(m_options.maxUploadMb)});
        return respondErrors(response, 400, {QStringLiteral("The upload was cut off before it was complete. Please "
                                                            "try again.")});
    }
    if (!receiver.hasFile())
        return respondErrors(response, 400, {QStringLiteral("No file arrived. Please choose a file to arc.")});
    if (receiver.fileSize() == 0)
        return respondErrors(response, 422, {QStringLiteral("This file is empty.")});
    const auto parsed = ArcSettings::fromFields(receiver.fields());
    if (!parsed.settings)
        return respondErrors(response, 422, parsed.errors);

    // A form without this field is treated like one that leaves it empty.
    const auto languages = receiver.fields().find("languages");
    const auto models = OcrLanguages::parse(
        languages == receiver.fields().end() ? QString() : QString::fromStdString(languages->second));
    if (!models.error.isEmpty())
        return respondErrors(response, 422, {models.error});

    const ConversionRequest job{id,   receiver.uploadPath(), receiver.fileName(), *receiver.kind(), *parsed.settings,
                                models.models.value_or(QString())};
    // Shared between this thread, which cancels when the client leaves, and the pool, so neither
    // depends on how long the other keeps it.
    const auto cancel = std::make_shared<Cancellation>();
    // Takes job by value, so the worker has its own copy of the request. m_converting counts just
    // the jobs a worker is running.
    auto convert = [this, job] {
        ++m_converting;
        auto outcome = m_converter.convert(job);
        --m_converting;
        return outcome;
    };
    // Counted before submitting, because a worker may start the job at once and handleMetrics()
    // expects m_inPool to include the running ones. It is taken back when the pool refuses.
    ++m_inPool;
    auto pending = m_pool.trySubmit(std::move(convert), cancel);
    if (!pending) {
        --m_inPool;
        return respondBusy(response);
    }
    const bool answered = awaitForClient(*pending, *cancel);
    --m_inPool;
    if (!answered) {
        // awaitForClient() returns only once the future is ready, so the job is over and cannot
        // write the result after this removal.
        QFile::remove(m_directory.resultPath(id));
        log.setResult(QStringLiteral("stopped"));
        return respondErrors(response, 503, {QStringLiteral("The conversion was stopped before it was finished.")});
    }
    const ConversionOutcome outcome = pending->get();
    log.setPages(outcome.pages);
    const QString base = publicUrl();
    // Comes before the test for success: a document that failed, say for having no text, can still
    // show its original preview.
    if (outcome.originalPreview) {
        response.set_header(AnswerHeaders::kOriginalPreviewPath,
                            (base + DataDirectory::previewRoute(id, DataDirectory::Preview::Original)).toStdString());
    }
    if (!outcome.succeeded())
        return respondErrors(response, outcome.status, {outcome.message});
    if (outcome.translatedPreview) {
        response.set_header(AnswerHeaders::kTranslatedPreviewPath,
                            (base + DataDirectory::previewRoute(id, DataDirectory::Preview::Translated)).toStdString());
    }

    // This only prepares the transfer. The body is sent after the handler returns, and the PDF is
    // deleted then.
    if (!streamPdf(response, outcome.pdfPath))
        return respondErrors(response, 500, {defaultMessage(500)});
    response.status = 201;
}

void ArcService::refuse(UploadAdmission::Refusal refusal, httplib::Response& response)
{
    if (refusal == UploadAdmission::Refusal::Full)
        return respondBusy(response);
    // Logs the first refusal and stays quiet for the rest, until handleUpload() admits an upload
    // and clears the flag.
    if (!m_storageFull.exchange(true)) {
        qCWarning(lcArcdStorage, "the data folder %s has less free space than --keep-free-mb %d: uploads are refused "
                                 "with 507 until there is room",
                  qPrintable(m_directory.root()), m_options.keepFreeMb);
    }
    RequestLog::current().setResult(QStringLiteral("storage_full"));
    // Not a 503 with Retry-After: trying again soon will not help until someone makes room.
    respondErrors(response, 507, {QStringLiteral("The server's storage is nearly full, so it cannot take this "
                                                 "document now. Please tell the person who looks after the server.")});
}

QString ArcService::unreadiness()
{
    // The first reason found is the one reported, so a stopping service says so even if its disk
    // is full as well. An empty string means ready.
    if (m_stopping)
        return QStringLiteral("The service is stopping.");
    if (m_pool.workers() < 1)
        return QStringLiteral("The service has no conversion workers.");
    if (!m_directory.canWrite())
        return QStringLiteral("The data folder %1 cannot be written.").arg(m_directory.root());
    // Asks about an upload of the largest allowed size, so the service can report itself unready
    // while a smaller one would still fit.
    const auto refusal = m_admission.refusalFor(std::int64_t(m_options.maxUploadMb) * 1024 * 1024 + kFormOverhead);
    if (refusal == UploadAdmission::Refusal::NoRoom)
        return QStringLiteral("The server's storage is nearly full: less than --keep-free-mb %1 would be left free "
                              "after an upload.")
            .arg(m_options.keepFreeMb);
    if (refusal == UploadAdmission::Refusal::Full)
        return QStringLiteral("The service holds as many uploads as it can (%1).").arg(m_admission.maxPlaces());
    return {};
}

void ArcService::handleHealth(httplib::Response& response)
{
    // Readiness can change from one moment to the next, so no cache may answer a later check with
    // this one.
    response.set_header("Cache-Control", "no-store");
    const QString reason = unreadiness();
    if (reason.isEmpty())
        return response.set_content(R"({"ready":true})", kJson);
    RequestLog::current().setCause(reason);
    QJsonObject body;
    body.insert(QStringLiteral("ready"), false);
    body.insert(QStringLiteral("errors"), QJsonArray{reason});
    response.status = 503;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), kJson);
}

void ArcService::handleMetrics(httplib::Response& response)
{
    ServiceMetrics::Gauges now;
    now.busyWorkers = m_converting;
    // The counters are read one after the other while jobs go on. If 2 were busy and m_inPool has
    // dropped to 1 by the time it is read, the difference is -1 and is shown as 0.
    now.waiting = std::max(0, m_inPool - now.busyWorkers);
    now.workers = m_pool.workers();
    now.uploadsInHand = m_admission.taken();
    now.maxUploads = m_admission.maxPlaces();
    now.freeBytes = m_admission.bytesAvailable();
    now.ready = unreadiness().isEmpty();
    response.set_header("Cache-Control", "no-store");
    const QByteArray text = m_metrics.text(now);
    response.set_content(text.constData(), size_t(text.size()), "text/plain; version=0.0.4; charset=utf-8");
}

void ArcService::logRequest(const httplib::Request& request, const httplib::Response& response)
{
    auto& log = RequestLog::current();
    // Called for its effect: a request refused before routing may have no id yet, and this makes
    // one for the line below.
    static_cast<void>(log.id());
    qCInfo(lcArcdRequest).noquote() << log.line(request.method, request.path, response.status);
    // Only uploads are counted; previews, health checks and other requests just get their log
    // line.
    if (request.method == "POST" && request.path == ServiceRoutes::kDocuments)
        m_metrics.countUpload(log.kind(), log.result(response.status), log.seconds());
    // Comes last, so that the next request does not inherit this one's file name, result or pages.
    log.reset();
}

bool ArcService::awaitForClient(std::future<ConversionOutcome>& pending, Cancellation& cancel) const
{
    const auto* stream = GuardedSocketStream::current();
    // Looks every 100 ms whether the client is still there. After cancelling it goes on waiting
    // for the job to end, which lets the caller clean up without a race. The answer is false
    // whenever the job was cancelled, even if a result came in time. Without a stream the client's
    // leaving goes unnoticed.
    while (pending.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (!cancel.cancelled() && stream && stream->peerHasLeft())
            cancel.cancel();
    }
    return !cancel.cancelled();
}

void ArcService::handlePreview(const httplib::Request& request, httplib::Response& response) const
{
    const QString id = QString::fromStdString(request.matches[1].str());
    const auto which = request.matches[2].str() == "original" ? DataDirectory::Preview::Original
                                                              : DataDirectory::Preview::Translated;
    QFile file(m_directory.previewPath(id, which));
    // The id is tested before the file is opened. A malformed id and a preview that has expired
    // get the same 404.
    if (!DataDirectory::isId(id) || !file.open(QIODevice::ReadOnly))
        return respondErrors(response, 404, {QStringLiteral("This preview is no longer available.")});
    const QByteArray png = file.readAll();
    // The client may keep the preview for a day (86,400 seconds), but shared caches may not store
    // it.
    response.set_header("Cache-Control", "private, max-age=86400");
    response.set_content(png.constData(), static_cast<size_t>(png.size()), "image/png");
}

void ArcService::handleLatest(httplib::Response& response) const
{
    QJsonObject body;
    body.insert(QStringLiteral("version"), m_options.latestVersion.isEmpty() ? m_ownVersion : m_options.latestVersion);
    // The key is sent even when no download address is set; its value is then null, not an empty
    // string.
    body.insert(QStringLiteral("url"), m_options.downloadUrl ? QJsonValue(*m_options.downloadUrl) : QJsonValue());
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), kJson);
}
