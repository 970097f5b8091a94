#pragma once

/// @brief Puts the calling worker thread below the user-interface thread, so
/// that hashing and uploading large files never take a core the window needs.
class WorkerPriority {
public:
    /// Lowers the calling thread's scheduling priority once; later calls do nothing.
    static void lowerCurrentThread();
};
