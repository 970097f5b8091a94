#pragma once

#include "GuardedSocketStream.h"

#include <httplib.h>

/// @brief cpp-httplib's server with bounded connections: one request per
/// connection served through a GuardedSocketStream, SO_REUSEADDR without
/// SO_REUSEPORT (a second service on the same port fails to start instead
/// of silently sharing it), and a worker for each connection (see
/// ConnectionWorkers) up to maxConnections.
class GuardedHttpServer : public httplib::Server {
public:
    GuardedHttpServer(const GuardedSocketStream::Limits& limits, size_t maxConnections);

    /// After binding: lets the system hold as many connections as it allows
    /// until they are accepted (cpp-httplib asks for five), so a burst of
    /// uploads is not slowed by connection retries.
    void widenBacklog();
    /// Stops taking connections (new ones are refused) while those in hand
    /// are served to the end, answers streamed from disk included: stop()
    /// would cut those short. listen_after_bind() then returns once they are done.
    void closePort();

private:
    bool process_and_close_socket(socket_t sock) override;

    GuardedSocketStream::Limits m_limits;
};
