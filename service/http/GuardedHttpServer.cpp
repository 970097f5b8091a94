#include "GuardedHttpServer.h"

#include "ConnectionWorkers.h"

#include <sys/socket.h>

GuardedHttpServer::GuardedHttpServer(const GuardedSocketStream::Limits& limits, size_t maxConnections)
    : m_limits(limits)
{
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Applies to streamed uploads too; their own, lower limit is checked by their handler.
    set_payload_max_length(limits.maxRequestBytes);
    new_task_queue = [maxConnections] { return new ConnectionWorkers(maxConnections); };
}

void GuardedHttpServer::widenBacklog()
{
    const socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET)
        ::listen(sock, SOMAXCONN);
}

void GuardedHttpServer::closePort()
{
    // Wakes accept() with an error, on which cpp-httplib closes the socket and
    // leaves its loop; svr_sock_ keeps its value, so nothing counts as shutting down.
    const socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET)
        ::shutdown(sock, SHUT_RDWR);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    GuardedSocketStream stream(sock, m_limits);
    bool closed = false;
    const bool served = process_request(stream, true, closed, nullptr);
    stream.closeGracefully();
    return served;
}
