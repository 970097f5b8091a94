// A whole .epub upload, as the service reads it.
#include "EpubReader.h"
#include "FuzzInput.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".epub"));
    readAsTheServiceDoes([&] { (void)EpubReader::read(path); });
    return 0;
}
