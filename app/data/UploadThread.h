#pragma once

#include "ArcFolder.h"
#include "ArcResult.h"
#include "ReadingSettings.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

class QObject;

/// @brief Carries every upload to the conversion service on a network thread
/// of its own.
///
/// Streaming a file to the service means reading it in small pieces and
/// handing each to the network; done on the user-interface thread, a batch of
/// large files keeps that thread busy for seconds. Here the whole request
/// lives on the upload thread and only its outcome comes back.
class UploadThread {
public:
    /// ArcApiClient(baseUrl).arcFile(path, settings, arcs) on the upload
    /// thread, which also writes the PDF as it arrives; the caller resumes on
    /// its own thread with the result or the same exception.
    [[nodiscard]] static QCoro::Task<ArcResult> arcFile(QUrl baseUrl, QString path, ReadingSettings settings,
                                                        ArcFolder arcs);

private:
    /// An object living on the upload thread, which is started on first use.
    static QObject* context();
};
