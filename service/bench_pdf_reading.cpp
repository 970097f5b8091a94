// Milliseconds per page to read the text of real PDFs (the files given), as
// the service reads an uploaded PDF: its words, lines, contents entries,
// headings and running heads; the best of three runs per file.
// Run: build/bin/bench_pdf_reading /usr/share/doc/gnuplot/gnuplot.pdf ...

#include "PdfDocuments.h"
#include "PdfTextReader.h"

#include <poppler-qt6.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PdfDocuments::quietDiagnostics();
    for (const QString& path : app.arguments().mid(1)) {
        const int pages = PdfDocuments::open(path)->numPages();
        qint64 best = -1;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            (void)PdfTextReader::read(path);
            best = best < 0 ? timer.elapsed() : std::min(best, timer.elapsed());
        }
        std::printf("%-28s %4d pages %7lld ms %6.2f ms/page\n", qPrintable(QFileInfo(path).fileName()), pages,
                    static_cast<long long>(best), double(best) / std::max(1, pages));
    }
    return 0;
}
