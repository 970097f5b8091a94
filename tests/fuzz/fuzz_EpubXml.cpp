// The XML of an EPUB packed into a sound container: the package document
// (OEBPS/content.opf), then after a line "----" the chapter OEBPS/a.xhtml
// it may list, whole.
#include "EpubReader.h"
#include "FuzzInput.h"
#include "PackagedDocuments.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = FuzzInput::parts(FuzzInput::bytes(data, size), 2);
    const QString path = FuzzInput::file(
        PackagedDocuments::zip(PackagedDocuments::epubEntries(parts[0], {{QStringLiteral("OEBPS/a.xhtml"), parts[1]}}),
                               true),
        QStringLiteral(".epub"));
    readAsTheServiceDoes([&] { (void)EpubReader::read(path); });
    return 0;
}
