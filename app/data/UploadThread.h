#pragma once

#include "ArcFolder.h"
#include "ArcResult.h"
#include "ReadingSettings.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcUpload)

class QObject;

/// @brief Carries every upload to the conversion service on a network thread
/// of its own, a few at a time.
///
/// Streaming a file to the service means reading it in small pieces and
/// handing each to the network; done on the user-interface thread, a batch of
/// large files keeps that thread busy for seconds. Here the whole request
/// lives on the upload thread and only its outcome comes back.
class UploadThread {
public:
    /// Uploads in flight at most; the others wait their turn, oldest first.
    /// The service converts a few documents at a time (one per core); an
    /// upload sent beyond those only waits on the service while its 300-second
    /// answer time runs out and the service's waiting room fills, and it takes
    /// bandwidth from the uploads that will be converted next. Three keeps two
    /// conversions busy with the next file already on its way.
    static constexpr int kMaxInFlight = 3;

    /// ArcApiClient(baseUrl).arcFile(path, settings, arcs) on the upload
    /// thread, which also writes the PDF as it arrives, once one of the
    /// kMaxInFlight places is free; the caller resumes on its own thread with
    /// the result or the same exception. Called on the user-interface thread.
    [[nodiscard]] static QCoro::Task<ArcResult> arcFile(QUrl baseUrl, QString path, ReadingSettings settings,
                                                        ArcFolder arcs);

private:
    /// An object living on the upload thread, which is started on first use.
    static QObject* context();
};
