/*
 * Turns a reference into a code point, by number or through libxml2's table of HTML names, and
 * that into text.
 */
#include "HtmlEntities.h"

#include <libxml/HTMLparser.h>

QString HtmlEntities::decode(QStringView reference)
{
    if (reference.size() < 3 || reference.front() != QLatin1Char('&') || reference.back() != QLatin1Char(';'))
        return reference.toString();
    const QStringView body = reference.mid(1, reference.size() - 2);
    char32_t code = 0;
    if (body.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X'));
        // "&#x41;" skips "#x" and reads 41 in base 16, giving 65, "A"; "&#;" has no digits and
        // stays as written.
        code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return reference.toString();
    } else {
        const QByteArray name = body.toUtf8();
        const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.constData()));
        if (!entity)
            return reference.toString();
        code = entity->value;
    }
    // Zero, surrogates and values past Unicode's end parse as numbers but name no usable
    // character.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QString(QChar::ReplacementCharacter);
    return QString::fromUcs4(&code, 1);
}
