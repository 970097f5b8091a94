/*
 * Loads a whole file into memory once its size is known to fit the caller's limit, and words the
 * refusals a user sees.
 */
#include "SourceFile.h"

#include "ConversionLimits.h"
#include "ServiceFailure.h"

#include <QFile>

QByteArray SourceFile::readAll(const QString& path, std::int64_t maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ServiceFailure(500, QStringLiteral("The uploaded file could not be read. Please try again."));
    // Compared before reading, so an oversized file is never loaded; a file of exactly maxBytes
    // passes.
    if (file.size() > maxBytes) {
        // Whole division drops fractions: a limit of 1,572,864 bytes is shown as 1 MB.
        throw ServiceFailure(422, QStringLiteral("This document is too long to arc in one go. Please split it into "
                                                 "parts of up to %1 MB.")
                                      .arg(maxBytes / (1024 * 1024)));
    }
    return file.readAll();
}

QString SourceFile::tooLongMessage()
{
    return QStringLiteral("This document is too long to arc in one go. Please split it into parts of up to %1 pages.")
        .arg(ConversionLimits::kMaxPdfPages);
}
