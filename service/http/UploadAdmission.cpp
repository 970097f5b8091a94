#include "UploadAdmission.h"

#include <QStorageInfo>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {

// What one waiting upload may cost in memory: its worker's stack in use,
// socket buffers, the request and its answer on the way out.
constexpr std::int64_t kMemoryPerPlace = 8ll * 1024 * 1024;
constexpr int kFewestPlaces = 64;
constexpr int kMostPlaces = 4096;

} // namespace

UploadAdmission::UploadAdmission(int maxPlaces, QString folder, std::int64_t keepFreeBytes)
    : m_maxPlaces(maxPlaces), m_folder(std::move(folder)), m_keepFreeBytes(keepFreeBytes)
{
}

UploadAdmission::Ticket::Ticket(Ticket&& other) noexcept : m_owner(other.m_owner), m_bytes(other.m_bytes)
{
    other.m_owner = nullptr;
}

UploadAdmission::Ticket::~Ticket()
{
    if (m_owner)
        m_owner->release(m_bytes);
}

std::variant<UploadAdmission::Ticket, UploadAdmission::Refusal> UploadAdmission::admit(std::int64_t bytes)
{
    const std::int64_t available = bytesAvailable();
    std::lock_guard lock(m_mutex);
    if (const auto refusal = refusalLocked(bytes, available))
        return *refusal;
    ++m_taken;
    m_reservedBytes += bytes;
    return Ticket(this, bytes);
}

std::optional<UploadAdmission::Refusal> UploadAdmission::refusalFor(std::int64_t bytes)
{
    const std::int64_t available = bytesAvailable();
    std::lock_guard lock(m_mutex);
    return refusalLocked(bytes, available);
}

std::optional<UploadAdmission::Refusal> UploadAdmission::refusalLocked(std::int64_t bytes,
                                                                       std::int64_t available) const
{
    // A full disk is said first: it does not pass by waiting.
    // An unknown free space (-1) refuses nothing: the write itself will fail cleanly.
    if (available >= 0 && available - m_reservedBytes - bytes < m_keepFreeBytes)
        return Refusal::NoRoom;
    if (m_taken >= m_maxPlaces)
        return Refusal::Full;
    return std::nullopt;
}

int UploadAdmission::taken()
{
    std::lock_guard lock(m_mutex);
    return m_taken;
}

std::int64_t UploadAdmission::bytesAvailable() const
{
    return QStorageInfo(m_folder).bytesAvailable();
}

void UploadAdmission::release(std::int64_t bytes)
{
    std::lock_guard lock(m_mutex);
    --m_taken;
    m_reservedBytes -= bytes;
}

int UploadAdmission::placesForThisMachine()
{
    const std::int64_t memory = std::int64_t(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    std::int64_t places = memory > 0 ? memory / kMemoryPerPlace : kFewestPlaces;
    // Each upload holds a socket; its conversion opens a few files more.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        places = std::min<std::int64_t>(places, std::int64_t(files.rlim_cur) / 4);
    return int(std::clamp<std::int64_t>(places, kFewestPlaces, kMostPlaces));
}
