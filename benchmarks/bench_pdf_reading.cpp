// Milliseconds per page to read the text of real PDFs (the files given), as
// the service reads an uploaded PDF: its words, lines, contents entries,
// headings, running heads and figures; the best of three runs per file, in
// wall time and in the CPU time of all the process's threads.
// Run: build/bin/bench_pdf_reading /usr/share/doc/gnuplot/gnuplot.pdf ...

#include "PdfDocuments.h"
#include "PdfTextReader.h"

#include <poppler-qt6.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <ctime>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PdfDocuments::sendDiagnosticsToLog();
    for (const QString& path : app.arguments().mid(1)) {
        const int pages = PdfDocuments::open(path)->numPages();
        qint64 best = -1;
        double bestCpu = -1.0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const std::clock_t cpu = std::clock();
            (void)PdfTextReader::read(path);
            const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
            best = best < 0 ? timer.elapsed() : std::min(best, timer.elapsed());
            bestCpu = bestCpu < 0.0 ? cpuMs : std::min(bestCpu, cpuMs);
        }
        std::printf("%-28s %4d pages %7lld ms %6.2f ms/page, CPU %7.0f ms %6.2f ms/page\n",
                    qPrintable(QFileInfo(path).fileName()), pages, static_cast<long long>(best),
                    double(best) / std::max(1, pages), bestCpu, bestCpu / std::max(1, pages));
    }
    return 0;
}
