#pragma once

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <variant>

/// @brief Decides, from a request's headers alone, whether the service takes
/// one more upload: every upload let in is queued until converted, so the
/// bound is what the machine can hold, not a small count.
///
/// An upload takes a place (a waiting HTTP worker, its socket and a little
/// memory) and room on the data folder's disk for its declared size; the
/// disk keeps keepFreeBytes free for results and previews.
class UploadAdmission {
public:
    UploadAdmission(int maxPlaces, QString folder, std::int64_t keepFreeBytes);

    /// A place and its disk room, held until destroyed.
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&&) = delete;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();

    private:
        friend class UploadAdmission;
        Ticket(UploadAdmission* owner, std::int64_t bytes) : m_owner(owner), m_bytes(bytes) {}
        UploadAdmission* m_owner;
        std::int64_t m_bytes;
    };

    /// Why an upload is not let in: every place is taken (it may be tried
    /// again soon), or the disk has no room beside what it keeps free (it
    /// stays so until someone makes room).
    enum class Refusal { Full, NoRoom };

    /// A ticket for an upload of at most bytes, or why there is none.
    [[nodiscard]] std::variant<Ticket, Refusal> admit(std::int64_t bytes);
    /// Whether an upload of bytes would be let in now; takes nothing.
    [[nodiscard]] std::optional<Refusal> refusalFor(std::int64_t bytes);
    [[nodiscard]] int maxPlaces() const { return m_maxPlaces; }
    /// Uploads let in and not yet answered.
    [[nodiscard]] int taken();
    /// Free bytes on the data folder's disk, -1 when unknown.
    [[nodiscard]] std::int64_t bytesAvailable() const;

    /// How many uploads this machine can hold at once: a share of its
    /// memory for each, within the process's limit of open files.
    [[nodiscard]] static int placesForThisMachine();

private:
    void release(std::int64_t bytes);
    /// Under m_mutex.
    [[nodiscard]] std::optional<Refusal> refusalLocked(std::int64_t bytes, std::int64_t available) const;

    const int m_maxPlaces;
    const QString m_folder;
    const std::int64_t m_keepFreeBytes;
    std::mutex m_mutex;
    int m_taken = 0;
    std::int64_t m_reservedBytes = 0;
};
