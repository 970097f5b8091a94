#pragma once

#include <QByteArray>
#include <QStringList>

/// Small documents made at test time.
namespace DocumentFixtures {
/// A PDF with one heading and these paragraphs, its text real text.
QByteArray textPdf(const QString& heading, const QStringList& paragraphs);
/// A PNG of a printed page (150 dpi) showing these lines in large dark letters.
QByteArray pagePicture(const QStringList& lines);
/// A plain white PNG.
QByteArray blankPicture();
/// A valid PNG of 30000 x 30000 pixels that is about 100 KB on disk.
QByteArray hugePicture();
/// A PDF locked with a password.
QByteArray encryptedPdf();
/// Bytes that start like a PDF and are nothing else.
QByteArray brokenPdf();
}
