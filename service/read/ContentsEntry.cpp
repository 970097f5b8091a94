#include "ContentsEntry.h"

#include <QRegularExpression>

namespace {

const QChar kNoBreak(0x00A0);

} // namespace

std::optional<QString> ContentsEntry::tidied(const QString& line)
{
    // A title, a leader of at least four dots (spaced or not, or dot-like
    // marks), or two or three spaced dots (what is left of a leader beside a
    // long title), or a tab (the wide gap before a number set flush right)
    // and a page number in digits or roman numerals (an index's entry: a
    // list of them, its last comma where the list goes on on the next line).
    thread_local const QRegularExpression entry(QStringLiteral(
        R"(^(.*?\S)[ \t]*(?:(?:[.\x{00B7}\x{2022}\x{2024}\x{2026}\x{22C5}_]\s*){4,}| \.(?: \.){1,2} |\t)\s*((?:\d{1,4}|[ivxlcdm]{1,7}|[IVXLCDM]{1,7})(?:, ?\d{1,4})*,?)$)"));
    thread_local const QRegularExpression number(
        QStringLiteral(R"(^((?:\d+\.)*\d+\.?|[IVXLC]{1,6}\.|[A-Z]\.|(?:Chapter|Part|Section|Appendix)\s+\w{1,6}\.?:?)\s+)"),
        QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression spaces(QStringLiteral(R"([^\S\t]+)"));
    QString plain = line.trimmed();
    plain.replace(spaces, QStringLiteral(" "));
    const QRegularExpressionMatch match = entry.match(plain);
    if (!match.hasMatch())
        return std::nullopt;
    QString title = match.captured(1).simplified();
    const QRegularExpressionMatch numbered = number.match(title);
    if (numbered.hasMatch()) {
        QString section = numbered.captured(1);
        section.replace(QLatin1Char(' '), kNoBreak);
        title = section + kNoBreak + title.mid(numbered.capturedEnd(0));
    }
    return title + kNoBreak + QChar(0x2026) + kNoBreak + match.captured(2);
}
