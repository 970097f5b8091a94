/*
 * Downloads the two preview pictures of a conversion and hands them to the arc folder. A keepOne
 * task runs for each picture, and keep waits for them in turn; an exception that surfaces there is
 * logged instead of reaching the caller.
 */
#include "StoredPreviews.h"

#include "UploadThread.h"

namespace {

QCoro::Task<void> keepOne(ArcApiClient client, ArcFolder arcs, QString documentId, std::optional<QString> address,
                          ArcFolder::Preview which)
{
    // Having no address is not an error; the other picture is still kept.
    if (!address)
        co_return;
    const std::optional<QByteArray> picture = co_await client.fetchPreview(*address);
    if (picture)
        static_cast<void>(co_await arcs.storePreview(documentId, which, *picture));
}

} // namespace

QCoro::Task<void> StoredPreviews::keep(ArcApiClient client, ArcFolder arcs, ArcResult result, bool pdfStored)
{
    if (!pdfStored)
        co_return;
    try {
        // A QCoro task starts when called, so both fetches are under way before the first
        // co_await.
        auto arced = keepOne(client, arcs, result.documentId(), result.translatedPreviewPath(),
                             ArcFolder::Preview::arced);
        auto original = keepOne(client, arcs, result.documentId(), result.originalPreviewPath(),
                                ArcFolder::Preview::original);
        co_await arced;
        co_await original;
    } catch (const std::exception& e) {
        // A preview is a convenience: the screens fall back to its address.
        qCWarning(lcUpload) << "the previews of" << result.documentId() << "were not kept -" << e.what();
    }
}
