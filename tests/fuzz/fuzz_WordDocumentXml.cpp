// The XML parts of a .docx, packed into a sound container: the body, then
// after lines "----" the numbering, the styles and the footnotes (the inner
// elements of each), so the fuzzer spends its time on the reader's walk.
#include "FuzzInput.h"
#include "PackagedDocuments.h"
#include "ServiceFuzz.h"
#include "WordDocumentReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = FuzzInput::parts(FuzzInput::bytes(data, size), 4);
    const QString path =
        FuzzInput::file(PackagedDocuments::docx(parts[0], parts[1], parts[2], parts[3]), QStringLiteral(".docx"));
    readAsTheServiceDoes([&] { (void)WordDocumentReader::read(path); });
    return 0;
}
