// The asking side of client/server: a client host's connection to its
// server. It serves kHostServerRequest: the request goes over the connection
// and the reply's four bytes come back in a Handle, or an error code when the
// server is not there, does not answer within the bound, or gives no reply.
// The link is one session on the server, one user: it greets with the same
// token on every connection it makes, and says goodbye when it goes.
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
    // last reply Handle and leaves the server (its goodbye, within a short bound).
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Connects and greets now: the client is a user of the server when it
    // answers true.
    bool connect();
    bool connected() const { return socket_.valid(); }

    // kHostServerRequest.
    void serveRequest(HostBlock& block);
    int16_t lastStatus() const { return lastStatus_; }

private:
    // Connects and greets within the deadline; kServerReplied or why not.
    int16_t open(Deadline deadline);
    int16_t exchange(const Request& request, Reply* reply);
    int16_t receiveReply(Deadline deadline, Reply* reply, Io* io);
    void sayGoodbye();
    void releaseReply();

    Host& host_;
    uint16_t port_;
    int boundMs_;
    Socket socket_;
    SessionToken token_;
    bool greeted_ = false;    // the server may hold a session for this link
    Handle reply_ = nullptr;  // the host's until the next request: the plug-in reads it after the call
    int16_t lastStatus_ = kServerReplied;
};

}  // namespace harness
