#pragma once

#include "GuardedSocketStream.h"

#include <httplib.h>

/// @brief cpp-httplib's server with bounded connections: one request per
/// connection served through a GuardedSocketStream, SO_REUSEADDR without
/// SO_REUSEPORT (a second service on the same port fails to start instead
/// of silently sharing it), and a fixed pool of HTTP workers.
class GuardedHttpServer : public httplib::Server {
public:
    GuardedHttpServer(const GuardedSocketStream::Limits& limits, size_t workers);

private:
    bool process_and_close_socket(socket_t sock) override;

    GuardedSocketStream::Limits m_limits;
};
