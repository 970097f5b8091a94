/*
 * Turns the command line into a ServiceOptions, or into a text to print with an exit code.
 * ServiceOptions::parse declares the options with their defaults, lets QCommandLineParser split
 * the arguments, answers help and version requests, and then checks the values. The first check
 * that fails ends the parse with code 2, its message and the help text, so options come back only
 * when every check has passed. The helpers in the unnamed namespace read the listening address and
 * the bounded whole numbers, and name the form fields for the help.
 */
#include "ServiceOptions.h"

#include "ReadingRules.h"
#include "ServiceRoutes.h"

#include <QCommandLineParser>
#include <QThread>
#include <QUrl>

namespace {

/// The upload's form fields as the help names them: the document, then its reading settings.
QString formFields()
{
    // The names come from ReadingRules, so a numeric setting added to its table shows up in the
    // help without a change here.
    QStringList fields{QLatin1String(ReadingRules::kFileField)};
    for (const NumericSetting& setting : ReadingRules::numericFields)
        fields << QLatin1String(setting.name);
    fields << QLatin1String(ReadingRules::kFontField);
    return fields.join(QLatin1String(", "));
}

// Splits HOST:PORT at the last colon and takes the brackets off an IPv6 host: "[::1]:8787" gives
// host "::1" and port 8787. host and port may already be written when this returns false, so a
// caller must not use them then.
bool parseListen(const QString& text, QString& host, int& port)
{
    // The last colon, because an IPv6 address has colons of its own. At position 0 there is no
    // host (":8787"), and -1 means no colon at all; both are refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    // An empty or non-numeric port leaves ok false. "[]:80" gets this far and is refused here,
    // since its host is empty once the brackets are gone. Port 0 passes, 65536 does not.
    bool ok = false;
    port = text.mid(colon + 1).toInt(&ok);
    return ok && !host.isEmpty() && port >= 0 && port <= 65535;
}

// The option's value as a whole number from low to high, both included, or nothing. Despite the
// name, zero passes when low is 0, as for --queue. Text such as "4x" or "1.5" fails in toInt, as
// does a number too large for int. An option that was not given is read from its declared default,
// so that default has to lie within the range too.
std::optional<int> positive(const QCommandLineParser& parser, const QString& name, int low, int high)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

ServiceOptions::Parsed ServiceOptions::parse(const QStringList& arguments, const QString& ownVersion,
                                             const QString& defaultDataDir)
{
    QCommandLineParser parser;
    // The three-argument arg() fills %1 to %3 in one pass, so a percent sign inside an inserted
    // text is not taken for a placeholder.
    parser.setApplicationDescription(
        QStringLiteral("The Larkmoor conversion service: turns documents into PDFs whose lines run along gentle arcs.\n"
                       "POST %1 (multipart: %2, languages for OCR such as eng+deu); GET %3; GET /healthz (200 when an "
                       "upload can be taken, else 503 with the reason); GET /metrics (Prometheus text format).\n"
                       "SIGTERM closes the port and lets the conversions in hand finish (see --stop-timeout); a "
                       "second SIGTERM stops them. One line per request is logged to standard error.\n"
                       "OCR needs OMP_THREAD_LIMIT=1 from the start; the service starts itself again with it when "
                       "it is missing.")
            .arg(QLatin1String(ServiceRoutes::kDocuments), formFields(), QLatin1String(ServiceRoutes::kLatestApp)));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1:8787; port 0 picks one)."),
                                    QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:8787"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder for uploads and previews (default %1).").arg(defaultDataDir),
                                     QStringLiteral("DIR"), defaultDataDir);
    const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                       QStringLiteral("Base of the preview addresses handed out (default: "
                                                      "http://HOST:PORT of --listen)."),
                                       QStringLiteral("URL"));
    // The default stands twice, in the help text and as the value the parser hands back; change
    // both together. The same holds for the other options with a fixed default.
    const QCommandLineOption maxUpload(QStringLiteral("max-upload-mb"),
                                       QStringLiteral("Largest file accepted, in megabytes (default 50)."),
                                       QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption latest(QStringLiteral("latest-version"),
                                    QStringLiteral("Version announced by /api/v1/app/latest (default %1).").arg(ownVersion),
                                    QStringLiteral("V"), ownVersion);
    const QCommandLineOption download(QStringLiteral("download-url"),
                                      QStringLiteral("Download address announced with it (default none)."),
                                      QStringLiteral("URL"));
    const QCommandLineOption retention(QStringLiteral("retention-hours"),
                                       QStringLiteral("Hours previews and uploads are kept (default 24)."),
                                       QStringLiteral("H"), QStringLiteral("24"));
    const QCommandLineOption timeout(QStringLiteral("request-timeout"),
                                     QStringLiteral("Seconds a client has to send a whole request (default 120)."),
                                     QStringLiteral("S"), QStringLiteral("120"));
    // At least 1, so that the default worker count stays valid even if Qt cannot tell the number
    // of cores.
    const int cores = std::max(1, QThread::idealThreadCount());
    const QCommandLineOption workers(QStringLiteral("workers"),
                                     QStringLiteral("Conversions run at once (default: one per core, %1; with several "
                                                    "replicas on one machine give each the cores divided by the "
                                                    "replicas)."),
                                     QStringLiteral("N"), QString::number(cores));
    const QCommandLineOption queue(QStringLiteral("queue"),
                                   QStringLiteral("Uploads taken at once, converting or waiting their turn (default "
                                                  "0: as many as this machine's memory and open-file limit hold)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption keepFree(QStringLiteral("keep-free-mb"),
                                      QStringLiteral("Megabytes the data folder's disk keeps free for results and "
                                                     "previews; uploads that would use them are refused with 507 "
                                                     "(default 256)."),
                                      QStringLiteral("MB"), QStringLiteral("256"));
    const QCommandLineOption stopTimeout(QStringLiteral("stop-timeout"),
                                         QStringLiteral("Seconds conversions in hand may take to finish after "
                                                        "SIGTERM; a second SIGTERM or the end of this time stops "
                                                        "them (default 60)."),
                                         QStringLiteral("S"), QStringLiteral("60"));
    // Options must be added before parse() and helpText() are called, or they would be unknown to
    // the one and absent from the other.
    parser.addOptions({help, version, listen, dataDir, publicUrl, maxUpload, latest, download, retention, timeout,
                       workers, queue, keepFree, stopTimeout});

    // Builds the answer to a wrong argument: the message, an empty line, the whole help, exit code
    // 2. The parser is held by reference, so this must not outlive parse().
    auto wrong = [&parser](const QString& message) {
        return Parsed{std::nullopt, message + QStringLiteral("\n\n") + parser.helpText(), 2};
    };
    // parse() rather than process(), which would print and end the program by itself. An unknown
    // option is reported even when --help stands beside it.
    if (!parser.parse(arguments))
        return wrong(parser.errorText());
    // Help and version are answered before any value is checked, so "--help --workers 0" still
    // prints the help and exits with 0.
    if (parser.isSet(help))
        return {std::nullopt, parser.helpText(), 0};
    if (parser.isSet(version))
        return {std::nullopt, QStringLiteral("larkmoor-arcd ") + ownVersion + QLatin1Char('\n'), 0};
    if (!parser.positionalArguments().isEmpty())
        return wrong(QStringLiteral("Unexpected argument: ") + parser.positionalArguments().constFirst());

    // The member defaults in ServiceOptions do not decide here: apart from publicUrl and
    // downloadUrl, each field is overwritten from the parser, whose defaults are declared above.
    ServiceOptions options;
    if (!parseListen(parser.value(listen), options.host, options.port))
        return wrong(QStringLiteral("--listen needs HOST:PORT, for example 127.0.0.1:8787."));
    options.dataDir = parser.value(dataDir);
    if (options.dataDir.isEmpty())
        return wrong(QStringLiteral("--data-dir needs a folder."));
    // Without the option publicUrl stays empty, which stands for the address listened on. An
    // address given as an empty text is refused by the checks below.
    if (parser.isSet(publicUrl)) {
        const QUrl url(parser.value(publicUrl), QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            || url.host().isEmpty())
            return wrong(QStringLiteral("--public-url needs an http or https address."));
        options.publicUrl = parser.value(publicUrl);
        while (options.publicUrl.endsWith(QLatin1Char('/')))
            options.publicUrl.chop(1);
    }
    // All numbers are read first and judged afterwards, so with several wrong ones the message
    // names the first in the order of the checks below. The upper bounds keep each value well
    // inside int, but megabytes turned into bytes need 64 bits: 4096 MB is 4294967296 bytes.
    const auto upload = positive(parser, maxUpload.names().constFirst(), 1, 4096);
    const auto hours = positive(parser, retention.names().constFirst(), 1, 24 * 365);
    const auto seconds = positive(parser, timeout.names().constFirst(), 1, 3600);
    const auto count = positive(parser, workers.names().constFirst(), 1, 256);
    // Zero is a real value for these last three: for the queue it asks for as many places as the
    // machine holds, for the others it means no reserve and no time to finish.
    const auto places = positive(parser, queue.names().constFirst(), 0, 100'000);
    const auto reserve = positive(parser, keepFree.names().constFirst(), 0, 1'000'000'000);
    const auto grace = positive(parser, stopTimeout.names().constFirst(), 0, 3600);
    if (!upload)
        return wrong(QStringLiteral("--max-upload-mb needs a whole number from 1 to 4096."));
    if (!hours)
        return wrong(QStringLiteral("--retention-hours needs a whole number of hours, at least 1."));
    if (!seconds)
        return wrong(QStringLiteral("--request-timeout needs a whole number of seconds from 1 to 3600."));
    if (!count)
        return wrong(QStringLiteral("--workers needs a whole number from 1 to 256."));
    if (!places)
        return wrong(QStringLiteral("--queue needs a whole number, 0 for as many as the machine holds."));
    if (!reserve)
        return wrong(QStringLiteral("--keep-free-mb needs a whole number of megabytes, 0 or more."));
    if (!grace)
        return wrong(QStringLiteral("--stop-timeout needs a whole number of seconds from 0 to 3600."));
    options.maxUploadMb = *upload;
    options.keepFreeMb = *reserve;
    options.stopTimeoutSeconds = *grace;
    options.retentionHours = *hours;
    options.requestTimeoutSeconds = *seconds;
    options.workers = *count;
    options.queue = *places;
    options.latestVersion = parser.value(latest);
    // Set only when the option was given, so that no address stays distinct from an empty one.
    if (parser.isSet(download))
        options.downloadUrl = parser.value(download);
    return {options, {}, 0};
}
