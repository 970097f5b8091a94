// The XML of an .odt packed into a sound container: the text (inside
// office:text), then after a line "----" the automatic styles.
#include "FuzzInput.h"
#include "OpenDocumentReader.h"
#include "PackagedDocuments.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = FuzzInput::parts(FuzzInput::bytes(data, size), 2);
    const QString path = FuzzInput::file(PackagedDocuments::odt(parts[0], parts[1]), QStringLiteral(".odt"));
    readAsTheServiceDoes([&] { (void)OpenDocumentReader::read(path); });
    return 0;
}
