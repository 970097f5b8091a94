/*
 * Turns bytes of unknown encoding into text by trying the stricter readings first, and tidies or
 * joins lines of text.
 */
#include "TextDecoding.h"

#include <QStringDecoder>
#include <QStringList>

QString TextDecoding::decode(const QByteArray& bytes)
{
    // Recognises a byte order mark; if the bytes do not fit the encoding it names, the guesses
    // below take over.
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("windows-1252");
    if (windows.isValid())
        return windows.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString TextDecoding::collapseSpaces(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.simplified();
    // Blank lines are empty by now, so "a  b", " ", "c" end up as the two lines "a b" and "c".
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

void TextDecoding::appendLine(QString& paragraph, const QString& line)
{
    // Besides adding no stray space, this guarantees that line.front() below has a character to
    // look at.
    if (line.isEmpty())
        return;
    if (paragraph.isEmpty()) {
        paragraph = line;
        return;
    }
    const QChar last = paragraph.back();
    // A soft hyphen only marks a possible break, so it is dropped whatever letter follows.
    if (last == QChar(0x00AD)) {
        paragraph.chop(1);
        paragraph += line;
        return;
    }
    // "exam-" + "ple" was one word split by the line break; "well-" + "Known"
    // or "1990-" + "2000" keep their hyphen.
    if (last == QLatin1Char('-') && paragraph.size() >= 2 && paragraph.at(paragraph.size() - 2).isLetter()
        && line.front().isLower()) {
        paragraph.chop(1);
        paragraph += line;
        return;
    }
    paragraph += QLatin1Char(' ');
    paragraph += line;
}
