#include "OcrLanguages.h"

#include <QRegularExpression>

namespace {

// A page in Latin letters is read with English and the languages most
// taught beside it, for their accents; the French model also reads dot
// leaders as dots where English alone makes letters of them. All nine Latin
// models would hold 143 MB in each worker against 72 MB for these four (a
// replica has a worker per core); the others are for the client to name.
const QString kLatin = QStringLiteral("eng+fra+deu+spa");
// English alone, for a page whose script is not told: its confidence drops
// clearly on a script it cannot read, where several Latin models together
// are sure of garbage. It goes with every other script too: foreign pages
// quote it, and its model is small.
const QString kEnglish = QStringLiteral("eng");

struct ScriptModels {
    const char* script;
    QString models;
};

const std::vector<ScriptModels>& scripts()
{
    static const std::vector<ScriptModels> table{
        {"Latin", kLatin},
        {"Cyrillic", QStringLiteral("rus+ukr+eng")},
        {"Greek", QStringLiteral("ell+eng")},
        {"Arabic", QStringLiteral("ara+eng")},
        {"Hebrew", QStringLiteral("heb+eng")},
        {"Devanagari", QStringLiteral("hin+eng")},
        // Read with both Chinese models at once, a page comes back in a mix
        // of simplified and traditional characters; chi_tra is for naming.
        {"Han", QStringLiteral("chi_sim+eng")},
        {"Japanese", QStringLiteral("jpn+eng")},
        {"Katakana", QStringLiteral("jpn+eng")},
        {"Hiragana", QStringLiteral("jpn+eng")},
        {"Hangul", QStringLiteral("kor+eng")},
        {"Korean", QStringLiteral("kor+eng")},
    };
    return table;
}

} // namespace

const QStringList& OcrLanguages::shipped()
{
    static const QStringList codes{QStringLiteral("eng"),     QStringLiteral("deu"),     QStringLiteral("fra"),
                                   QStringLiteral("spa"),     QStringLiteral("ita"),     QStringLiteral("por"),
                                   QStringLiteral("nld"),     QStringLiteral("rus"),     QStringLiteral("ukr"),
                                   QStringLiteral("pol"),     QStringLiteral("tur"),     QStringLiteral("ara"),
                                   QStringLiteral("heb"),     QStringLiteral("ell"),     QStringLiteral("hin"),
                                   QStringLiteral("chi_sim"), QStringLiteral("chi_tra"), QStringLiteral("jpn"),
                                   QStringLiteral("kor")};
    return codes;
}

OcrLanguages::Parsed OcrLanguages::parse(const QString& field)
{
    const QString trimmed = field.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList models;
    for (const QString& part : trimmed.split(QLatin1Char('+'))) {
        const QString code = part.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!shipped().contains(code)) {
            // What the client sent is echoed only when it is short and plain.
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z_-]{1,16}$"));
            const QString shown = plain.match(part.trimmed()).hasMatch() ? QStringLiteral(" \"%1\"").arg(part.trimmed())
                                                                          : QString();
            return {std::nullopt, QStringLiteral("The language%1 is not one this service reads. Please name languages "
                                                 "from: %2, joined by \"+\" (for example eng+deu).")
                                      .arg(shown, shipped().join(QStringLiteral(", ")))};
        }
        if (!models.contains(code))
            models << code;
    }
    return {models.join(QLatin1Char('+')), {}};
}

QString OcrLanguages::forScript(const QString& script)
{
    for (const ScriptModels& entry : scripts()) {
        if (script == QLatin1String(entry.script))
            return entry.models;
    }
    return {};
}

QString OcrLanguages::whenUnsure()
{
    return kEnglish;
}

const QStringList& OcrLanguages::otherScripts()
{
    static const QStringList all = [] {
        QStringList models;
        for (const ScriptModels& entry : scripts()) {
            if (entry.models != kLatin && !models.contains(entry.models))
                models << entry.models;
        }
        return models;
    }();
    return all;
}
