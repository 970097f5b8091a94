// A whole .odt upload, as the service reads it.
#include "FuzzInput.h"
#include "OpenDocumentReader.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".odt"));
    readAsTheServiceDoes([&] { (void)OpenDocumentReader::read(path); });
    return 0;
}
