#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

/// @brief The byte stream of one HTTP connection, with the bounds that
/// cpp-httplib's own socket stream lacks.
///
/// Receiving the request (headers and body) has one deadline from accept,
/// and its headers a shorter one, so a client that trickles bytes cannot
/// hold a worker; each wait for data is also cut short when nothing arrives
/// for idleTimeout. Headers may take maxHeaderBytes, the whole request
/// maxRequestBytes (chunked bodies included). A request line longer than
/// maxRequestLineBytes is handed on cut short, so that it is answered as too
/// long however long it is. Sending the answer has a deadline of the same
/// length as receiving from its first byte (an interim 100 Continue sent
/// before the body does not start it).
class GuardedSocketStream : public httplib::Stream {
public:
    struct Limits {
        std::chrono::milliseconds requestTimeout{120'000};
        std::chrono::milliseconds headerTimeout{10'000};
        std::chrono::milliseconds idleTimeout{30'000};
        std::chrono::milliseconds writeTimeout{30'000};
        std::uint64_t maxHeaderBytes = 64 * 1024;
        /// Longer than what cpp-httplib answers with 414.
        std::uint64_t maxRequestLineBytes = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH + 1;
        std::uint64_t maxRequestBytes = 64ull * 1024 * 1024;
    };

    GuardedSocketStream(socket_t sock, const Limits& limits);
    ~GuardedSocketStream() override;

    /// The stream of the connection the calling thread serves, or nullptr.
    [[nodiscard]] static const GuardedSocketStream* current();
    /// True once the deadline for receiving the request has passed.
    [[nodiscard]] bool receiveDeadlinePassed() const;
    /// After the request was read: whether the client has closed or lost the
    /// connection, so nobody waits for the answer. Does not block.
    [[nodiscard]] bool peerHasLeft() const;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_sock; }

    /// Ends the connection so the client still reads the whole answer: stops
    /// sending, then reads and discards what the client is still sending
    /// (the rest of a refused upload) for a short while before closing.
    void closeGracefully();

private:
    using Clock = std::chrono::steady_clock;

    [[nodiscard]] bool waitFor(short events, std::chrono::milliseconds idle, Clock::time_point deadline) const;
    [[nodiscard]] Clock::time_point currentReceiveDeadline() const;
    void noteHeaderBytes(const char* data, size_t size);
    /// How many of n buffered bytes may go out while the request line is read.
    [[nodiscard]] size_t requestLineShare(size_t n);

    socket_t m_sock;
    Limits m_limits;
    Clock::time_point m_receiveDeadline;
    Clock::time_point m_headerDeadline;
    std::optional<Clock::time_point> m_sendDeadline;
    std::array<char, 16 * 1024> m_buffer{};
    size_t m_bufferStart = 0;
    size_t m_bufferEnd = 0;
    std::uint64_t m_received = 0;
    bool m_headersDone = false;
    bool m_requestLineDone = false;
    bool m_requestLineCut = false;
    std::uint64_t m_requestLineBytes = 0;
    std::uint32_t m_lastFour = 0;
    const GuardedSocketStream* m_previous;
};
