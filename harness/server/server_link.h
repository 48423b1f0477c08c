// The asking side of client/server: a client host's connection to its
// server. It serves kHostServerRequest: the request goes over the connection
// and the reply's four bytes come back in a Handle, or an error code when the
// server is not there, does not answer within the bound, or gives no reply.
#pragma once
#include <cstdint>

#include "server/server_protocol.h"
#include "server/server_services.h"
#include "server/socket.h"  // before stand_in_host.h: Winsock 2 ahead of windows.h
#include "stand_in/stand_in_host.h"
#include "toolbox/api.h"

namespace harness {

class ServerLink {
public:
    // Takes over kHostServerRequest of `host`; connects on the first request
    // unless connect() is called first.
    ServerLink(Host& host, uint16_t port, int boundMs = 3000);
    // Gives kHostServerRequest back to the host's "no server" service, releases the
    // last reply Handle and leaves the server.
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Connects now: the client arrives on the server as a user.
    bool connect();
    bool connected() const { return socket_.valid(); }
    void disconnect() { socket_.close(); }

    // kHostServerRequest.
    void serveRequest(HostBlock& block);
    int16_t lastStatus() const { return lastStatus_; }

private:
    int16_t exchange(const Request& request, Reply* reply);
    void releaseReply();

    Host& host_;
    uint16_t port_;
    int boundMs_;
    Socket socket_;
    Handle reply_ = nullptr;  // the host's until the next request: the plug-in reads it after the call
    int16_t lastStatus_ = kServerReplied;
};

}  // namespace harness
