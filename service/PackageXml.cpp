/*
 * Parses XML with libxml2 and finds elements and attributes by local name, whatever their
 * namespace prefix. The nodes handed out belong to the document's tree and must not outlive it.
 */
#include "PackageXml.h"

#include <libxml/parser.h>

#include <cstring>

PackageXml::Document PackageXml::parse(const QByteArray& bytes)
{
    // No XML_PARSE_NOENT (entities stay unexpanded) and no DTD loading.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // Input that is not well-formed yields an empty Document; root then returns null, which is,
    // child and attribute all accept.
    return Document(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
}

xmlNode* PackageXml::root(const Document& document)
{
    return document ? xmlDocGetRootElement(document.get()) : nullptr;
}

bool PackageXml::is(const xmlNode* node, const char* localName)
{
    return node && node->type == XML_ELEMENT_NODE
        && std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// Looks at direct children only and returns the first match.
xmlNode* PackageXml::child(const xmlNode* node, const char* localName)
{
    if (!node)
        return nullptr;
    for (xmlNode* n = node->children; n; n = n->next) {
        if (is(n, localName))
            return n;
    }
    return nullptr;
}

QString PackageXml::attribute(const xmlNode* node, const char* localName)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return {};
    // The first attribute with this local name wins, so two that differ only in prefix are not
    // told apart.
    for (xmlAttr* a = node->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), localName) != 0)
            continue;
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 0);
        // fromUtf8 copies the characters and turns null into an empty string, so the buffer can be
        // freed next.
        const QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return result;
    }
    return {};
}

QString PackageXml::text(const xmlNode* node)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(node->content));
    // Replaced one for one, not collapsed: a line feed and a tab become two spaces.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}
