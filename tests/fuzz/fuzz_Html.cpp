// A web page, read as an upload and as a book's chapter.
#include "FuzzInput.h"
#include "HtmlReader.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = FuzzInput::bytes(data, size);
    readAsTheServiceDoes([&] { (void)HtmlReader::parse(input); });
    readAsTheServiceDoes([&] { (void)HtmlReader::parseXhtml(input); });
    return 0;
}
