// A whole .docx upload, as the service reads it.
#include "FuzzInput.h"
#include "ServiceFuzz.h"
#include "WordDocumentReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".docx"));
    readAsTheServiceDoes([&] { (void)WordDocumentReader::read(path); });
    return 0;
}
