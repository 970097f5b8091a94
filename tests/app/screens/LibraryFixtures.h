#pragma once

#include "ArcFolder.h"
#include "Conversion.h"
#include "LibraryRepository.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <optional>

/// Library entries and their PDFs for the library tests.
namespace LibraryFixtures {

/// An entry made minutes after a fixed moment, so later numbers are newer.
inline Conversion entry(const QString& id, const QString& title, int minute,
                        std::optional<QString> pdfPath = std::nullopt)
{
    Conversion c;
    c.id = id;
    c.sourceHash = QStringLiteral("hash-") + id;
    c.title = title;
    c.sourceType = SourceType::pdf;
    c.pageCount = 1;
    c.createdAt = QDateTime(QDate(2024, 9, 2), QTime(8, 0)).addSecs(60 * minute);
    c.status = ConversionStatus::ready;
    c.sizeLabel = QStringLiteral("1.2 MB");
    c.arcTitle = title;
    c.arcLines = {QStringLiteral("Once upon a time in a quiet town"), QStringLiteral("the river ran"),
                  QStringLiteral("slowly past the mill")};
    c.pdfPath = std::move(pdfPath);
    return c;
}

/// Writes a small PDF-like file at directory/arcs/<id>.pdf and returns its path.
inline QString writePdf(const QString& directory, const QString& id)
{
    QDir(directory).mkpath(QStringLiteral("arcs"));
    const QString path = QDir(directory).filePath(QStringLiteral("arcs/") + id + QStringLiteral(".pdf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4\n%%EOF\n");
    return path;
}

/// Empties the library: every entry and its PDF.
inline void clear(LibraryRepository& repository)
{
    QSet<QString> ids;
    for (const Conversion& c : QCoro::waitFor(repository.fetchAll()))
        ids.insert(c.id);
    QCoro::waitFor(ArcFolder::remove(QCoro::waitFor(repository.deleteByIds(ids))));
}

} // namespace LibraryFixtures
