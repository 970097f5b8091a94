#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

/// Pictures of pages for the OCR tests, drawn at 150 dpi with QPainter.
namespace ScanFixtures {
/// A page of lines in family, one every 1.6 type sizes.
QImage page(const QStringList& lines, const QString& family = QStringLiteral("DejaVu Serif"), int pixelSize = 30);
/// A contents page: entries "N Title ........ page", dot leaders to the page numbers.
QImage contentsPage(const QStringList& titles);
/// Two columns of the same paragraph each, with a gutter between.
QImage twoColumnPage(const QString& left, const QString& right);
/// A phone photo of a page: a little turned, grey and uneven light, dust and noise.
QImage photographed(const QImage& page);
QByteArray png(const QImage& image);
/// A scanned PDF: one Letter page per picture, with no text layer.
QByteArray scannedPdf(const QList<QImage>& pages);
/// An uncompressed multi-page greyscale TIFF, one frame per image.
QByteArray tiff(const QList<QImage>& frames);
/// The words of text, in order, lower case: runs of letters and digits.
QStringList words(const QString& text);
/// The share of expected's words found in got, each found word counted once.
double recall(const QStringList& expected, const QStringList& got);
}
