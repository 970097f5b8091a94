/*
 * Feeds one connection's bytes to the HTTP parser through a buffer and turns a passed limit into a
 * failed read or write. read() refills the buffer only when it is empty, once waitFor() reports
 * data in time, then hands out a share that the request-line and header tracking may shorten or
 * refuse. write() runs against its own deadline, which a later read clears. The destructor only
 * restores the thread's previous stream; closeGracefully() is what closes the socket, so it has to
 * come last.
 */
#include "GuardedSocketStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

thread_local const GuardedSocketStream* t_current = nullptr;

// For a family other than IPv4 or IPv6 the address comes out empty and port keeps the caller's
// value.
void addressOf(const sockaddr_storage& addr, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    ip = text;
}

} // namespace

// The smaller timeout bounds the headers, so a header timeout set above the request timeout cannot
// extend it. The stream that was current is remembered, which lets nested streams on one thread
// unwind in order.
GuardedSocketStream::GuardedSocketStream(socket_t sock, const Limits& limits)
    : m_sock(sock), m_limits(limits), m_receiveDeadline(Clock::now() + limits.requestTimeout),
      m_headerDeadline(Clock::now() + std::min(limits.headerTimeout, limits.requestTimeout)), m_previous(t_current)
{
    t_current = this;
}

GuardedSocketStream::~GuardedSocketStream()
{
    t_current = m_previous;
}

const GuardedSocketStream* GuardedSocketStream::current()
{
    return t_current;
}

bool GuardedSocketStream::receiveDeadlinePassed() const
{
    return Clock::now() >= m_receiveDeadline;
}

bool GuardedSocketStream::peerHasLeft() const
{
    pollfd fd{m_sock, static_cast<short>(POLLIN | POLLRDHUP), 0};
    if (::poll(&fd, 1, 0) <= 0)
        return false;
    // POLLRDHUP is raised as soon as the peer closes its sending side, so a client that has only
    // half closed counts as gone too.
    if (fd.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    // Readable with nothing to read is an orderly close; stray bytes are left alone.
    char byte = 0;
    return (fd.revents & POLLIN) && ::recv(m_sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool GuardedSocketStream::waitFor(short events, std::chrono::milliseconds idle, Clock::time_point deadline) const
{
    for (;;) {
        // Rounded up, so that giving up here means the deadline has truly passed
        // (and the request is answered as too slow, not as cut off).
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{m_sock, events, 0};
        // The wait is the shorter of the two limits: with 5 s left and an idle limit of 30 s,
        // poll() gets 5000 ms. An interrupted wait starts again with the time left computed
        // afresh.
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min(left, idle).count()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

GuardedSocketStream::Clock::time_point GuardedSocketStream::currentReceiveDeadline() const
{
    // With the default limits the headers have 10 s from construction; once they are complete, the
    // body may use the rest of the 120 s.
    return m_headersDone ? m_receiveDeadline : std::min(m_receiveDeadline, m_headerDeadline);
}

bool GuardedSocketStream::is_readable() const
{
    // Buffered bytes must count as readable: the socket itself may have nothing more to deliver,
    // and polling it alone would stall a request that has already arrived.
    return m_bufferStart < m_bufferEnd || waitFor(POLLIN, m_limits.idleTimeout, currentReceiveDeadline());
}

bool GuardedSocketStream::is_writable() const
{
    const auto deadline = m_sendDeadline.value_or(Clock::now() + m_limits.requestTimeout);
    return waitFor(POLLOUT, m_limits.writeTimeout, deadline);
}

ssize_t GuardedSocketStream::read(char* ptr, size_t size)
{
    if (m_requestLineCut || size == 0)
        return -1;
    // What was written before the request was read whole was an interim
    // answer (100 Continue): the answer's own deadline starts with its first byte.
    m_sendDeadline.reset();
    if (m_bufferStart == m_bufferEnd) {
        if (!waitFor(POLLIN, m_limits.idleTimeout, currentReceiveDeadline()))
            return -1;
        ssize_t n = 0;
        do {
            n = ::recv(m_sock, m_buffer.data(), m_buffer.size(), 0);
        } while (n < 0 && errno == EINTR);
        // Zero is the client's orderly close and a negative value an error; both go to the caller
        // as they are, with the buffer still empty.
        if (n <= 0)
            return n;
        m_received += static_cast<std::uint64_t>(n);
        // Counted as bytes leave the socket, before any parsing, so the limit holds whatever
        // length the request declares. The total never shrinks, so later refills fail as well.
        if (m_received > m_limits.maxRequestBytes)
            return -1;
        m_bufferStart = 0;
        m_bufferEnd = static_cast<size_t>(n);
    }
    size_t n = std::min(size, m_bufferEnd - m_bufferStart);
    if (!m_requestLineDone) {
        n = requestLineShare(n);
        if (m_requestLineCut) {
            // The line ends here for the parser, which answers 414; nothing more is read.
            *ptr = '\n';
            return 1;
        }
    }
    std::memcpy(ptr, m_buffer.data() + m_bufferStart, n);
    m_bufferStart += n;
    if (!m_headersDone) {
        noteHeaderBytes(ptr, n);
        if (!m_headersDone && m_received > m_limits.maxHeaderBytes)
            return -1;
    }
    return static_cast<ssize_t>(n);
}

size_t GuardedSocketStream::requestLineShare(size_t n)
{
    // Cannot underflow, since each call adds at most the room left. With a limit of 10 and 16
    // buffered bytes without a line break among the first 10, this call releases 10; the next
    // finds no room and marks the line as cut. If the break is found, all n bytes go out,
    // including header bytes behind it.
    const auto room = static_cast<size_t>(m_limits.maxRequestLineBytes - m_requestLineBytes);
    const size_t scan = std::min(n, room);
    if (std::memchr(m_buffer.data() + m_bufferStart, '\n', scan)) {
        m_requestLineDone = true;
        return n;
    }
    if (scan == 0) {
        m_requestLineCut = true;
        return 0;
    }
    m_requestLineBytes += scan;
    return scan;
}

void GuardedSocketStream::noteHeaderBytes(const char* data, size_t size)
{
    // The headers end at the first empty line: CR LF CR LF.
    for (size_t i = 0; i < size && !m_headersDone; ++i) {
        // Each shift drops the oldest of four bytes, and the value outlives the call, so an end
        // mark split between two reads, CR LF CR and then LF, is still recognised.
        m_lastFour = (m_lastFour << 8) | static_cast<unsigned char>(data[i]);
        m_headersDone = m_lastFour == 0x0D0A0D0A;
    }
}

ssize_t GuardedSocketStream::write(const char* ptr, size_t size)
{
    if (!m_sendDeadline)
        m_sendDeadline = Clock::now() + m_limits.requestTimeout;
    // The write timeout limits each wait for a client that takes nothing, while the send deadline
    // limits the answer as a whole. send() may take fewer than size bytes, and the caller gets
    // that count.
    if (!waitFor(POLLOUT, m_limits.writeTimeout, *m_sendDeadline))
        return -1;
    ssize_t n = 0;
    do {
        n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void GuardedSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    if (::getpeername(m_sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        addressOf(addr, ip, port);
}

void GuardedSocketStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    if (::getsockname(m_sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        addressOf(addr, ip, port);
}

void GuardedSocketStream::closeGracefully()
{
    ::shutdown(m_sock, SHUT_WR);
    // Closing with unread input makes the kernel reset the connection, which
    // can destroy the answer before the client has read it.
    const auto until = Clock::now() + std::chrono::seconds(2);
    std::uint64_t drained = 0;
    std::array<char, 16 * 1024> sink{};
    // Draining ends at the first of three bounds: 256 MiB discarded, 500 ms of silence, or 2 s in
    // all. A client that keeps sending therefore cannot hold the worker here.
    while (drained < 256ull * 1024 * 1024 && waitFor(POLLIN, std::chrono::milliseconds(500), until)) {
        const ssize_t n = ::recv(m_sock, sink.data(), sink.size(), 0);
        if (n <= 0)
            break;
        drained += static_cast<std::uint64_t>(n);
    }
    ::close(m_sock);
}
