#pragma once

#include <atomic>

/// @brief Asks one conversion to stop early: its client has gone, or the
/// service is stopping.
///
/// The conversion's worker makes the token its own for the job's length
/// (Scope), so the long steps deep inside it (OCR, page after page of
/// typesetting) can look without being handed the token.
class Cancellation {
public:
    void cancel() { m_cancelled.store(true); }
    [[nodiscard]] bool cancelled() const { return m_cancelled.load(); }

    /// Whether the conversion on the calling thread has been asked to stop,
    /// or has spent its ConversionBudget.
    [[nodiscard]] static bool requested();
    /// Throws ServiceFailure when requested(), ending the conversion: 422
    /// for a spent budget, 503 when asked to stop.
    static void check();
    /// The token of the conversion on the calling thread, or nullptr: for
    /// the threads that help with its work.
    [[nodiscard]] static const Cancellation* current();

    /// Makes a token the calling thread's until the scope ends.
    class Scope {
    public:
        explicit Scope(const Cancellation& token);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const Cancellation* m_previous;
    };

private:
    std::atomic<bool> m_cancelled{false};
};
