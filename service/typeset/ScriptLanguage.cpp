#include "ScriptLanguage.h"

#include <QHash>

namespace {

/// Enough letters to tell the script; a long book need not be read to its end.
constexpr int kSample = 20000;

/// The language most documents in a script are in. A script shared by
/// many languages (Latin, Cyrillic, Arabic) gets its most widely read one.
QString languageOf(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Cyrillic:
        return QStringLiteral("ru");
    case QChar::Script_Greek:
        return QStringLiteral("el");
    case QChar::Script_Arabic:
        return QStringLiteral("ar");
    case QChar::Script_Hebrew:
        return QStringLiteral("he");
    case QChar::Script_Devanagari:
        return QStringLiteral("hi");
    case QChar::Script_Bengali:
        return QStringLiteral("bn");
    case QChar::Script_Tamil:
        return QStringLiteral("ta");
    case QChar::Script_Thai:
        return QStringLiteral("th");
    case QChar::Script_Georgian:
        return QStringLiteral("ka");
    case QChar::Script_Armenian:
        return QStringLiteral("hy");
    case QChar::Script_Hangul:
        return QStringLiteral("ko");
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return QStringLiteral("ja");
    case QChar::Script_Han:
        return QStringLiteral("zh");
    default:
        return QStringLiteral("en");
    }
}

} // namespace

QString ScriptLanguage::of(const TextBlocks& blocks)
{
    QHash<int, int> letters;
    int seen = 0;
    for (const TextBlock& block : blocks) {
        for (const uint c : block.text.toUcs4()) {
            if (!QChar::isLetter(c))
                continue;
            ++letters[QChar::script(c)];
            if (++seen >= kSample)
                break;
        }
        if (seen >= kSample)
            break;
    }
    // Kana among Han marks Japanese, whichever script has more letters.
    if (letters.value(QChar::Script_Hiragana) + letters.value(QChar::Script_Katakana) > seen / 20 && seen > 0)
        return QStringLiteral("ja");
    int best = QChar::Script_Latin;
    int most = 0;
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return languageOf(QChar::Script(best));
}
