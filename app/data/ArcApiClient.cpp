#include "ArcApiClient.h"

#include "AcceptedKinds.h"
#include "AnswerHeaders.h"
#include "AppConfig.h"
#include "Background.h"
#include "LimitedBody.h"
#include "PreviewAddress.h"
#include "ReadingRules.h"
#include "ServiceRoutes.h"
#include "UploadFailure.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

/// How much of the PDF is taken from the network at a time.
constexpr qint64 kPdfChunk = 256 * 1024;

/// True when the reply failed on the way (no answer, a broken or cancelled
/// transfer); false when it carries a complete HTTP answer, whatever its status.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return false;
    default:
        break;
    }
    const int code = static_cast<int>(error);
    const bool contentError = code >= 201 && code <= 299;
    const bool serverError = code >= 401 && code <= 499;
    return !contentError && !serverError;
}

/// The charset parameter of a Content-Type value; empty when there is none.
QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

/// The body as text by its declared charset (Latin-1 when none); nothing when
/// the charset is unknown or the bytes are not valid in it.
std::optional<QString> decodeBody(const QByteArray& body, const QByteArray& charset)
{
    if (charset.isEmpty())
        return QString::fromLatin1(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString textOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // An integer in the JSON text reads back as one; a fraction keeps its point.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        return QString::fromLatin1(ReadingSettings::numberText(value.toDouble()));
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

/// The service's error texts joined with ". "; nothing when the body is not
/// an object holding an "errors" array.
std::optional<QString> errorMessage(const ArcApiClient::Response& response)
{
    const auto text = decodeBody(response.body, charsetOf(response.header("content-type").value_or(QByteArray())));
    if (!text)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue errors = document.object().value(QStringLiteral("errors"));
    if (!errors.isArray())
        return std::nullopt;
    QStringList parts;
    for (const QJsonValue& error : errors.toArray())
        parts.append(textOf(error));
    return parts.join(QStringLiteral(". "));
}

std::optional<QString> headerText(const ArcApiClient::Response& response, const QByteArray& name)
{
    const auto value = response.header(name);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(*value);
}

} // namespace

std::optional<QByteArray> ArcApiClient::Response::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

ArcApiClient::ArcApiClient(QUrl baseUrl, std::chrono::milliseconds headerTimeout)
    : m_baseUrl(std::move(baseUrl))
    , m_headerTimeout(headerTimeout)
{
}

QUrl ArcApiClient::defaultBaseUrl()
{
    // A school's shared service, or a test's, is chosen at start without a rebuild.
    const QUrl configured(qEnvironmentVariable("LARKMOOR_SERVICE_URL"), QUrl::StrictMode);
    const bool usable = configured.isValid() && !configured.host().isEmpty()
        && (configured.scheme() == QLatin1String("http") || configured.scheme() == QLatin1String("https"));
    return usable ? configured : QUrl(QString::fromUtf8(AppConfig::kServiceBaseUrl));
}

QList<QPair<QString, QString>> ArcApiClient::settingsFields(const ReadingSettings& settings)
{
    const auto field = [](const NumericSetting& setting, double value) {
        return qMakePair(QString::fromLatin1(setting.name), QString::fromLatin1(ReadingSettings::numberText(value)));
    };
    return {
        field(ReadingRules::fontSize, settings.fontSize()),
        field(ReadingRules::arcRadius, settings.arcRadius()),
        field(ReadingRules::lineSpacing, settings.lineSpacing()),
        field(ReadingRules::pageWidth, settings.pageWidth()),
        {QString::fromLatin1(ReadingRules::kFontField), apiValue(settings.readingFont())},
    };
}

QByteArray ArcApiClient::fileContentDisposition(const QString& fileName)
{
    QByteArray escaped = fileName.toUtf8();
    escaped.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return "form-data; name=\"" + QByteArray(ReadingRules::kFileField) + R"("; filename=")" + escaped + '"';
}

ArcResult ArcApiClient::handleResponse(const Response& response)
{
    if (response.status == 201) {
        // The id names the stored file and the library entry: an answer
        // without one is as broken as a cut-off one.
        const std::optional<QString> documentId = headerText(response, AnswerHeaders::kDocumentId);
        if (!documentId || documentId->trimmed().isEmpty())
            throw std::runtime_error("The conversion service's answer names no document");
        return ArcResult(*documentId, response.bodyFile, headerText(response, AnswerHeaders::kOriginalPreviewPath),
                         headerText(response, AnswerHeaders::kTranslatedPreviewPath));
    }
    throw ArcApiException(errorMessage(response).value_or(QString::fromUtf8(ArcApiException::kFallbackMessage)),
                          headerText(response, AnswerHeaders::kDocumentId),
                          headerText(response, AnswerHeaders::kOriginalPreviewPath));
}

namespace {

/// The temporary file of a PDF on its way in; deleted unless it is handed on.
struct IncomingPdf {
    std::unique_ptr<QFile> file;
    QString error;
    QFileDevice::FileError fileError = QFileDevice::NoError;
    bool handedOn = false;

    IncomingPdf() = default;
    IncomingPdf(const IncomingPdf&) = delete;
    IncomingPdf& operator=(const IncomingPdf&) = delete;
    ~IncomingPdf()
    {
        if (file && !handedOn) {
            const QString path = file->fileName();
            file.reset();
            ArcFolder::discard(path);
        }
    }

    /// Writes what the reply holds; false (and the reply aborted) when a write fails.
    bool takeFrom(QNetworkReply* reply)
    {
        while (error.isEmpty() && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kPdfChunk);
            // Flushed at once: a full disk shows on this chunk, not at the end.
            if (file->write(chunk) != chunk.size() || !file->flush()) {
                error = file->errorString();
                // A short write to a regular file sets no error: the disk took what fit.
                fileError = file->error() == QFileDevice::NoError ? QFileDevice::ResourceError : file->error();
                reply->abort();
            }
        }
        return error.isEmpty();
    }

    /// Flushes the whole file to the disk and closes it.
    bool finish()
    {
        bool synced = file->flush();
#ifdef Q_OS_UNIX
        synced = synced && ::fsync(file->handle()) == 0;
#endif
        const QFileDevice::FileError closeError = file->error();
        file->close();
        if (!synced || closeError != QFileDevice::NoError || file->error() != QFileDevice::NoError) {
            error = file->errorString();
            fileError = closeError != QFileDevice::NoError ? closeError : QFileDevice::WriteError;
            return false;
        }
        return true;
    }
};

/// A PDF that could not be written: a full disk is told apart from other faults.
std::system_error unwrittenPdf(const IncomingPdf& incoming)
{
    const std::errc code =
        incoming.fileError == QFileDevice::ResourceError ? std::errc::no_space_on_device : std::errc::io_error;
    return std::system_error(std::make_error_code(code),
                             ("The arced PDF could not be written: " + incoming.error).toStdString());
}

bool namesDocument(QNetworkReply* reply)
{
    return !reply->rawHeader(AnswerHeaders::kDocumentId).trimmed().isEmpty();
}

} // namespace

QCoro::Task<ArcResult> ArcApiClient::arcFile(const QString& path, const ReadingSettings& settings,
                                             const ArcFolder& arcs) const
{
    // Everything the upload needs is copied before the first suspension: the
    // client and the caller's arguments may be gone when it resumes.
    const QUrl url(m_baseUrl.toString(QUrl::StripTrailingSlash) + QLatin1String(ServiceRoutes::kDocuments));
    const std::chrono::milliseconds headerTimeout = m_headerTimeout;
    const QList<QPair<QString, QString>> fields = settingsFields(settings);
    const QString filePath = path;
    const ArcFolder folder = arcs;

    auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    auto* file = new QFile(filePath, multiPart.get());
    // Opening measures the file too; QHttpMultiPart reads its length from it.
    // A file that went away while it waited its turn is told from one that cannot be opened.
    auto openFile = [file, filePath] {
        if (file->open(QIODevice::ReadOnly))
            return std::optional<UploadFailure::Cause>();
        return std::optional(QFileInfo::exists(filePath) ? UploadFailure::Cause::sourceUnreadable
                                                         : UploadFailure::Cause::sourceMissing);
    };
    if (const std::optional<UploadFailure::Cause> unopened = co_await runInBackground(std::move(openFile)))
        throw UploadFailure(*unopened, QStringLiteral("Cannot read %1: %2").arg(filePath, file->errorString()));

    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + name.toUtf8() + '"');
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition", fileContentDisposition(QFileInfo(filePath).fileName()));
    filePart.setRawHeader("Content-Type",
                          AcceptedKinds::mediaTypeOf(filePath).value_or(QStringLiteral("application/octet-stream")).toUtf8());
    filePart.setBodyDevice(file);
    multiPart->append(filePart);

    // Declared before the manager, which deletes the reply whose signals use them.
    LimitedBody answer(LimitedBody::kAnswerLimit);
    IncomingPdf incoming;
    bool bodyStarted = false;
    bool namesNoDocument = false;
    bool timedOut = false;

    // A manager per upload: no connection, cookie or cache outlives the call.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(url);
    request.setTransferTimeout(0);
    QNetworkReply* reply = manager.post(request, multiPart.get());
    multiPart.release()->setParent(reply);

    // Once the status is known: a 201's PDF streams into a temporary file of
    // the arcs folder; any other answer is read whole, up to a limit.
    const auto startBody = [&] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (bodyStarted || !status.isValid())
            return;
        bodyStarted = true;
        if (status.toInt() != 201) {
            answer.collect(reply);
            return;
        }
        if (!namesDocument(reply)) {
            namesNoDocument = true;
            reply->abort();
            return;
        }
        incoming.file = folder.createIncoming();
        if (!incoming.file) {
            incoming.error = QStringLiteral("the arcs folder cannot be written");
            reply->abort();
            return;
        }
        reply->setReadBufferSize(kPdfChunk);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&incoming, reply] { incoming.takeFrom(reply); });
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, startBody);
    QObject::connect(reply, &QNetworkReply::finished, reply, [&incoming, &startBody, reply] {
        startBody();
        if (incoming.file)
            incoming.takeFrom(reply);
    });

    QTimer headerTimer;
    headerTimer.setSingleShot(true);
    headerTimer.setInterval(headerTimeout);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &headerTimer, &QTimer::stop);
    QObject::connect(&headerTimer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    headerTimer.start();

    co_await qCoro(reply).waitForFinished();
    headerTimer.stop();

    if (timedOut)
        throw std::system_error(std::make_error_code(std::errc::timed_out),
                                "The conversion service did not answer in time");
    if (!incoming.error.isEmpty())
        throw unwrittenPdf(incoming);
    if (answer.exceeded())
        throw std::runtime_error(QStringLiteral("The conversion service's answer is larger than %1 KB")
                                     .arg(answer.limit() / 1024)
                                     .toStdString());
    if (namesNoDocument)
        throw std::runtime_error("The conversion service's answer names no document");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportFailure(reply->error())) {
        // Refused: nothing listens there. Anything else broke a connection
        // that was made (closed, reset, cut off mid-answer), however Qt names it.
        if (reply->error() == QNetworkReply::ConnectionRefusedError)
            throw UploadFailure(UploadFailure::Cause::serviceRefused, reply->errorString());
        throw UploadFailure(UploadFailure::Cause::connectionLost, reply->errorString());
    }

    Response response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = answer.bytes();
    qint64 received = response.body.size();
    if (incoming.file) {
        received = incoming.file->size();
        if (!incoming.finish())
            throw unwrittenPdf(incoming);
        response.bodyFile = incoming.file->fileName();
    }
    // Qt at times finishes a reply whose connection closed mid-body without an
    // error; a cut-off PDF must not pass for a whole one.
    const QVariant declaredLength = reply->header(QNetworkRequest::ContentLengthHeader);
    if (declaredLength.isValid() && !reply->hasRawHeader("Content-Encoding") && declaredLength.toLongLong() != received)
        throw UploadFailure(UploadFailure::Cause::connectionLost,
                            QStringLiteral("The connection broke while the answer was read"));
    ArcResult result = handleResponse(response);
    incoming.handedOn = true;
    co_return result;
}

QCoro::Task<std::optional<QByteArray>> ArcApiClient::fetchPreview(const QString& address) const
{
    const std::optional<QUrl> url = PreviewAddress::allowed(address, m_baseUrl);
    if (!url)
        co_return std::nullopt;
    LimitedBody picture(kPreviewLimit);
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(*url);
    request.setTransferTimeout(static_cast<int>(kPreviewTimeout.count()));
    QNetworkReply* reply = manager.get(request);
    picture.collect(reply);
    co_await qCoro(reply).waitForFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || status.toInt() != 200 || picture.exceeded())
        co_return std::nullopt;
    co_return picture.bytes();
}

QCoro::Task<bool> ArcApiClient::isReachable() const
{
    const QString host = m_baseUrl.host();
    const int port = m_baseUrl.port(m_baseUrl.scheme() == QLatin1String("https") ? 443 : 80);
    if (host.isEmpty() || port <= 0 || port > 65535)
        co_return false;

    // No time-out of its own: the attempt lasts until the system gives up.
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(&socket, &QAbstractSocket::stateChanged);
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    co_return connected;
}
