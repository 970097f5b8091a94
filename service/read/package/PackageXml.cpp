/*
 * Parses one part from memory into a libxml2 tree and answers small questions about its nodes.
 * Control starts in parse, which gathers libxml2's complaints in a local ParseErrors and turns the
 * known ones into refusals; the other methods walk the tree it returns. Entities stay in that tree
 * as reference nodes, so isText decides which of them count as text and text expands those through
 * entityText and collectText. Nodes belong to the Document and must not be used after it is gone.
 * Most queries accept a null node, but text needs a real one.
 */
#include "PackageXml.h"

#include "ConversionBudget.h"
#include "ServiceFailure.h"

#include <libxml/entities.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Frees the context on every way out of parse, exceptions included; the tree is owned separately
// by Document and outlives it.
struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

/// What went wrong in one parse, of the faults a reader names.
struct ParseErrors {
    bool entityLoop = false;
    bool tooDeep = false;
    bool hugeText = false;

    // Called by libxml2 for each error of the parse, with the ParseErrors given at registration as
    // data. Flags are only ever set, so a later error cannot hide an earlier one. Depth and text
    // size are told by the wording of the message: if that wording changes, parse returns a null
    // document instead of the specific refusal.
    static void record(void* data, xmlError* error)
    {
        auto* errors = static_cast<ParseErrors*>(data);
        const char* message = error->message ? error->message : "";
        if (error->code == XML_ERR_ENTITY_LOOP)
            errors->entityLoop = true;
        else if (std::strstr(message, "Excessive depth"))
            errors->tooDeep = true;
        else if (std::strstr(message, "huge text node"))
            errors->hugeText = true;
    }
};

// Declared ahead because entityText and collectText call each other.
void collectText(const xmlNode* node, QString& text, int depth);

void entityText(const xmlEntity* entity, QString& text, int depth)
{
    // An entity whose content has been parsed keeps it as child nodes, which may hold further
    // references; otherwise its content is taken as it stands.
    if (entity->children)
        collectText(entity->children, text, depth);
    else
        text += QString::fromUtf8(reinterpret_cast<const char*>(entity->content));
}

void collectText(const xmlNode* node, QString& text, int depth)
{
    // libxml2 has refused loops and runaway expansion already; the bound
    // only keeps this walk's stack short.
    if (depth > 16)
        return;
    // Siblings are taken in the loop and only children and entities recurse, so depth counts
    // nesting, not length. A reference to an external entity matches no branch and adds nothing.
    for (; node; node = node->next) {
        // Entities within entities multiply: the text is bounded as it grows.
        ConversionBudget::checkTotal(text.size(), 0);
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
            text += QString::fromUtf8(reinterpret_cast<const char*>(node->content));
        else if (PackageXml::isText(node))
            entityText(reinterpret_cast<const xmlEntity*>(node->children), text, depth + 1);
        else if (node->type == XML_ELEMENT_NODE)
            collectText(node->children, text, depth + 1);
    }
}

} // namespace

PackageXml::Document PackageXml::parse(const QByteArray& bytes)
{
    // No XML_PARSE_NOENT (entities stay unexpanded: an external one would
    // read the disk), no DTD loading; libxml2's own bounds hold (depth 256,
    // text nodes of 10 MB, entity expansion), and a part past one of them is
    // refused for what it is, not as a part of another kind.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    ConversionBudget::check();
    if (!context)
        throw std::bad_alloc();
    ParseErrors errors;
    // The handler keeps a pointer to the local errors, so it must be removed before this method
    // ends. Both budget checks stand outside the stretch where it is set: an exception from either
    // leaves no handler pointing at a dead object.
    xmlSetStructuredErrorFunc(&errors, ParseErrors::record);
    Document document(xmlCtxtReadMemory(context.get(), bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                        nullptr, options));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    ConversionBudget::check();
    // The flags matter only when no tree came back; faults that leave none of them set end in the
    // null document below.
    if (document)
        return document;
    if (errors.entityLoop)
        throw ServiceFailure(422, entityLoopMessage());
    if (errors.tooDeep)
        throw ServiceFailure(422, tooDeepMessage());
    if (errors.hugeText)
        ConversionBudget::refuseText();
    return {};
}

QString PackageXml::tooDeepMessage()
{
    return QStringLiteral("This document nests its parts more than 256 levels deep, too deep to read. It may be "
                          "damaged; please save it again and try once more.");
}

QString PackageXml::entityLoopMessage()
{
    return QStringLiteral("This document defines its text through entities that refer to themselves or multiply "
                          "without bound, so it cannot be read. It may be damaged.");
}

// With low 1 and high 9, "12" gives 9, "-3" gives 1 and "abc" gives fallback, which is not clamped
// itself. Reading 64 bits first lets "3000000000" clamp to high; a number too long even for that
// gives fallback. low must not exceed high.
int PackageXml::number(const xmlNode* node, const char* localName, int low, int high, int fallback)
{
    bool ok = false;
    const qlonglong value = attribute(node, localName).trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    return static_cast<int>(std::clamp<qlonglong>(value, low, high));
}

bool PackageXml::isText(const xmlNode* node)
{
    if (!node)
        return false;
    if (node->type == XML_TEXT_NODE)
        return true;
    // The child of a reference node is the entity's declaration, not content of its own, and is
    // missing when the entity is unknown.
    if (node->type != XML_ENTITY_REF_NODE || !node->children || node->children->type != XML_ENTITY_DECL)
        return false;
    return reinterpret_cast<const xmlEntity*>(node->children)->etype == XML_INTERNAL_GENERAL_ENTITY;
}

xmlNode* PackageXml::root(const Document& document)
{
    return document ? xmlDocGetRootElement(document.get()) : nullptr;
}

bool PackageXml::is(const xmlNode* node, const char* localName)
{
    // libxml2 keeps a declared prefix apart from the name, so "w:p" matches "p". Case counts.
    return node && node->type == XML_ELEMENT_NODE
        && std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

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
    // The first match in document order wins when two namespaces use the same local name.
    for (xmlAttr* a = node->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), localName) != 0)
            continue;
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 0);
        const QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
        // libxml2 allocated this copy for the caller, so it is released once converted.
        xmlFree(value);
        return result;
    }
    return {};
}

QString PackageXml::text(const xmlNode* node)
{
    QString text;
    if (node->type == XML_TEXT_NODE)
        text = QString::fromUtf8(reinterpret_cast<const char*>(node->content));
    else if (isText(node))
        entityText(reinterpret_cast<const xmlEntity*>(node->children), text, 0);
    // Replaced one for one, so runs of white space keep their length.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}
