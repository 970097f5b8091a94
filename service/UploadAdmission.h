#pragma once

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>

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

    /// A ticket for an upload of at most bytes, or none when the service is full.
    [[nodiscard]] std::optional<Ticket> admit(std::int64_t bytes);
    [[nodiscard]] int maxPlaces() const { return m_maxPlaces; }

    /// How many uploads this machine can hold at once: a share of its
    /// memory for each, within the process's limit of open files.
    [[nodiscard]] static int placesForThisMachine();

private:
    void release(std::int64_t bytes);

    const int m_maxPlaces;
    const QString m_folder;
    const std::int64_t m_keepFreeBytes;
    std::mutex m_mutex;
    int m_taken = 0;
    std::int64_t m_reservedBytes = 0;
};
