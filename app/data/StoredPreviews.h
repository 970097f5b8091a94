#pragma once

#include "ArcApiClient.h"
#include "ArcFolder.h"
#include "ArcResult.h"

#include <QCoroTask>

/// @brief Keeps a finished conversion's two preview pictures beside its PDF,
/// so that covers and the compare screen outlive the service's retention.
class StoredPreviews {
public:
    /// Fetches both previews of result from the service (client) and stores
    /// them in arcs; nothing when pdfStored is false. Never throws: a preview
    /// that cannot be fetched or stored is left to its network address.
    static QCoro::Task<void> keep(ArcApiClient client, ArcFolder arcs, ArcResult result, bool pdfStored);
};
