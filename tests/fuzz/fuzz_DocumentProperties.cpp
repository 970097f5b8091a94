// The title and language a document says of itself: the first byte picks
// the kind (Word, OpenDocument, EPUB, web page), the rest is the upload.
#include "DocumentProperties.h"
#include "FuzzInput.h"
#include "ServiceFuzz.h"

#include <array>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    struct Kind {
        DocumentKind kind;
        const char* extension;
    };
    static constexpr std::array<Kind, 4> kinds{{{DocumentKind::WordDocument, ".docx"},
                                                {DocumentKind::OpenDocumentText, ".odt"},
                                                {DocumentKind::Epub, ".epub"},
                                                {DocumentKind::Html, ".html"}}};
    const Kind& kind = kinds[data[0] % kinds.size()];
    startLikeTheService();
    const QString path =
        FuzzInput::file(FuzzInput::bytes(data + 1, size - 1), QString::fromLatin1(kind.extension));
    // It never throws: what cannot be read is left empty.
    try {
        (void)DocumentProperties::read(path, kind.kind);
    } catch (...) {
        std::abort();
    }
    return 0;
}
