// The XML parts of a .docx, whole, packed into a sound container: the main
// part, then after lines "----" the numbering, the styles and the footnotes,
// so the fuzzer spends its time on the parser and the reader's walk.
#include "FuzzInput.h"
#include "PackagedDocuments.h"
#include "ServiceFuzz.h"
#include "WordDocumentReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = FuzzInput::parts(FuzzInput::bytes(data, size), 4);
    PackagedDocuments::Entries entries = PackagedDocuments::docxEntries({});
    entries.last().second = parts[0];
    entries.append({QStringLiteral("word/numbering.xml"), parts[1]});
    entries.append({QStringLiteral("word/styles.xml"), parts[2]});
    entries.append({QStringLiteral("word/footnotes.xml"), parts[3]});
    const QString path = FuzzInput::file(PackagedDocuments::zip(entries), QStringLiteral(".docx"));
    readAsTheServiceDoes([&] { (void)WordDocumentReader::read(path); });
    return 0;
}
