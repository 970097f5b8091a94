// The conversion service's answer as the app judges it: a status (the first
// line), headers ("name: value" lines) up to a line "----", then the body.
#include "ArcApiClient.h"
#include "ArcApiException.h"
#include "FuzzInput.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = FuzzInput::parts(FuzzInput::bytes(data, size), 2);
    QList<QByteArray> lines = parts[0].split('\n');
    ArcApiClient::Response response;
    response.status = lines.takeFirst().trimmed().toInt();
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    response.body = parts[1];
    response.bodyFile = QStringLiteral("/nonexistent/answer.pdf");
    try {
        (void)ArcApiClient::handleResponse(response);
    } catch (const ArcApiException&) {
    } catch (const std::runtime_error&) {
        // The client's answer to a 201 without a document id.
    }
    return 0;
}
