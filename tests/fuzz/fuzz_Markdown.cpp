// A Markdown upload, decoded and read as the service does.
#include "FuzzInput.h"
#include "MarkdownReader.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".md"));
    readAsTheServiceDoes([&] { (void)MarkdownReader::read(path); });
    return 0;
}
