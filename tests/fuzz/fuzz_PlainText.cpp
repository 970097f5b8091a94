// A plain text upload in any encoding, decoded and read as the service does.
#include "FuzzInput.h"
#include "PlainTextReader.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".txt"));
    readAsTheServiceDoes([&] { (void)PlainTextReader::read(path); });
    return 0;
}
