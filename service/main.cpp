// larkmoor-arcd: the Larkmoor conversion service. See ArcService for the routes.

#include "ArcService.h"
#include "PdfDocuments.h"
#include "ReadingFonts.h"
#include "ServiceLog.h"
#include "ServiceOptions.h"

#include <libxml/parser.h>

#include <QGuiApplication>
#include <QImageReader>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int s_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t s_signals = 0;

void onSignal(int)
{
    s_signals = s_signals + 1;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(s_signalPipe[1], &byte, 1);
}

/// OpenMP inside tesseract reads OMP_THREAD_LIMIT once, when the process
/// loads it; without the limit OCR runs about five times slower. So the
/// service starts itself again with it set when it is missing.
void ensureOpenMpLimit(char* argv[])
{
    if (std::getenv("OMP_THREAD_LIMIT"))
        return;
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    ::execv("/proc/self/exe", argv);
    // Could not start again: go on, only OCR is slower.
}

/// Every upload waiting its turn holds a connection: allow as many open
/// files as the system lets this process have.
void raiseOpenFileLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    ensureOpenMpLimit(argv);
    // Fonts and PDF writing need a GUI application but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::signal(SIGPIPE, SIG_IGN);
    raiseOpenFileLimit();
    ServiceLog::install();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("larkmoor-arcd"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LARKMOOR_ARCD_VERSION));
    // Tesseract parses its data with the C library's number format.
    std::setlocale(LC_NUMERIC, "C");

    const QString defaultDataDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/larkmoor-arcd");
    const auto parsed = ServiceOptions::parse(app.arguments(), QStringLiteral(LARKMOOR_ARCD_VERSION), defaultDataDir);
    if (!parsed.options) {
        std::fputs(qPrintable(parsed.message), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }

    if (!ReadingFonts::load()) {
        std::fputs("larkmoor-arcd: the reading typefaces are missing from this build\n", stderr);
        return 1;
    }
    PdfDocuments::sendDiagnosticsToLog();
    xmlInitParser();
    // Our own pixel budget (50 megapixels) is checked first; this only makes room for it.
    QImageReader::setAllocationLimit(256);

    ArcService service(*parsed.options, QStringLiteral(LARKMOOR_ARCD_VERSION));
    if (!service.start()) {
        std::fprintf(stderr, "larkmoor-arcd: %s\n", qPrintable(service.error()));
        return 1;
    }
    std::printf("larkmoor-arcd listening on %s:%d, previews at %s\n", qPrintable(parsed.options->host), service.port(),
                qPrintable(service.publicUrl()));
    std::fflush(stdout);

    // SIGTERM and SIGINT end the event loop, and the service stops in order:
    // the port closes, what is in hand is answered within --stop-timeout,
    // and a second signal stops the rest at once.
    if (::pipe(s_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    const int code = app.exec();
    qCInfo(lcArcdService, "stopping");
    service.stop(std::chrono::seconds(parsed.options->stopTimeoutSeconds), [] { return s_signals > 1; });
    qCInfo(lcArcdService, "stopped");
    return code;
}
