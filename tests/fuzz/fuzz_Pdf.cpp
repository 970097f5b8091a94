// A PDF upload: opened and its text layer read as the service does (pages
// without one go to OCR, as they would there), its figures found and drawn.
#include "FuzzInput.h"
#include "PdfTextReader.h"
#include "ServiceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".pdf"));
    readAsTheServiceDoes([&] {
        (void)PdfTextReader::read(path);
    });
    return 0;
}
