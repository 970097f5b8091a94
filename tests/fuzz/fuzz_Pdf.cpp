// A PDF upload: opened and its text layer read as the service does (pages
// without one go to OCR, as they would there), its figures found and drawn.
#include "FuzzInput.h"
#include "PdfDocuments.h"
#include "PdfTextReader.h"
#include "ServiceFuzz.h"

#include <poppler-qt6.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzInput::file(FuzzInput::bytes(data, size), QStringLiteral(".pdf"));
    readAsTheServiceDoes([&] {
        const auto document = PdfDocuments::open(path);
        (void)PdfTextReader::read(*document, ConversionLimits::kOcrPageBudget, {}, path);
    });
    return 0;
}
