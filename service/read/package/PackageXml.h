#pragma once

#include <libxml/tree.h>

#include <QByteArray>
#include <QString>

#include <memory>

/// @brief The XML parts of a packaged document, parsed with libxml2 without
/// network access or entity expansion; elements and attributes are matched
/// by local name, so the transitional and strict namespaces read alike.
class PackageXml {
public:
    struct DocFree {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    using Document = std::unique_ptr<xmlDoc, DocFree>;

    /// The parsed part, or a null document when it is not well-formed XML.
    /// Throws ServiceFailure (422) for a part nested too deeply, one whose
    /// entities refer to themselves, or one beyond the conversion's budget.
    [[nodiscard]] static Document parse(const QByteArray& bytes);
    /// The root element of a parsed part, or null.
    [[nodiscard]] static xmlNode* root(const Document& document);
    [[nodiscard]] static bool is(const xmlNode* node, const char* localName);
    /// The first child element with that local name, or null.
    [[nodiscard]] static xmlNode* child(const xmlNode* node, const char* localName);
    /// The value of the attribute with that local name in any namespace, or
    /// an empty text; a null node has none.
    [[nodiscard]] static QString attribute(const xmlNode* node, const char* localName);
    /// The attribute as a whole number within [low, high], or fallback when
    /// it is missing or no number.
    [[nodiscard]] static int number(const xmlNode* node, const char* localName, int low, int high, int fallback);
    /// Whether the node carries text: a text node, or a reference to an
    /// entity the part declares itself.
    [[nodiscard]] static bool isText(const xmlNode* node);
    /// A text node's content, or the text an internal entity stands for, with
    /// tabs and line ends as plain spaces: in these formats line breaks are
    /// elements of their own.
    [[nodiscard]] static QString text(const xmlNode* node);

    [[nodiscard]] static QString tooDeepMessage();
    [[nodiscard]] static QString entityLoopMessage();
};
