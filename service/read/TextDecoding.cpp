#include "TextDecoding.h"

#include <QStringDecoder>
#include <QStringList>

#include <unicode/ucsdet.h>

#include <memory>
#include <optional>

namespace {

// Below this the detector is guessing: a few words say little about a code page.
constexpr int32_t kLeastConfidence = 15;

/// The text in the encoding ICU's detector finds likely, or none when it cannot tell.
std::optional<QString> decodeDetected(const QByteArray& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status))
        return std::nullopt;
    // The detector looks at a sample; a few pages of text tell the code page well.
    const QByteArray sample = bytes.left(64 * 1024);
    ucsdet_setText(detector.get(), sample.constData(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        const char* name = ucsdet_getName(matches[i], &status);
        if (U_FAILURE(status) || !name || confidence < kLeastConfidence)
            break;
        // EBCDIC code pages (IBM420, IBM424) come from mainframes, not from a
        // school's files; their statistics match plain bytes too easily.
        if (qstrncmp(name, "IBM", 3) == 0)
            continue;
        QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        QString text = decoder.decode(bytes);
        if (!decoder.hasError() && !text.contains(QChar(0)))
            return text;
    }
    return std::nullopt;
}

} // namespace

QString TextDecoding::decode(const QByteArray& bytes)
{
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    // UTF-16 without a byte order mark is valid UTF-8 when its text is
    // ASCII (every other byte a zero): text files have no zero bytes otherwise.
    if (!bytes.contains('\0')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    if (auto text = decodeDetected(bytes))
        return *text;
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
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

void TextDecoding::appendLine(QString& paragraph, const QString& line)
{
    if (line.isEmpty())
        return;
    if (paragraph.isEmpty()) {
        paragraph = line;
        return;
    }
    const QChar last = paragraph.back();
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
