// The answering side of client/server: a server host listens on the loopback
// address, takes each client's connection as a user arriving
// (kEventUserArrived, -201) and its end as the user leaving (kEventUserLeft,
// -202), hands each request to its plug-in as kEventServerRequest (-205),
// sends back the reply block's four bytes and then gives the block back with
// kEventDisposeReplyBlock (-207). Everything runs on the thread that polls: the plug-in is never
// called from two threads.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/server_protocol.h"
#include "server/socket.h"  // before stand_in_host.h: Winsock 2 ahead of windows.h
#include "stand_in/stand_in_host.h"

namespace harness {

struct ServerOptions {
    uint16_t port = 0;      // 0: the system chooses one
    int boundMs = 3000;     // a request must arrive whole within this time
    int maxClients = 60;    // further connections are closed at once
    int idleMs = 10000;     // a connection that has sent nothing for this long is closed
};

class Server {
public:
    Server(Host& host, ServerOptions options = {});
    ~Server();  // every client still connected leaves
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool listen(std::string* error);
    uint16_t port() const { return port_; }
    int clientCount() const { return static_cast<int>(connections_.size()); }

    // One turn of the main loop: waits up to `timeoutMs` for a connection or
    // a request and serves what came.
    void poll(int timeoutMs);
    // Polls until `stopRequested` answers true (asked at least every 50 ms).
    void run(const std::function<bool()>& stopRequested);

private:
    struct Connection {
        Socket socket;
        uint8_t message[kRequestMessageSize];
        int have = 0;            // bytes of the current message read so far
        Deadline started;        // when its first byte came
        Deadline connected;      // when it was accepted
        bool spoken = false;     // it has sent at least one byte
        bool closed = false;
        bool ready = false;      // a whole request waits in `message`
    };

    void acceptClients();
    void readFrom(Connection& c);
    void answer(Connection& c);
    void sendReply(Connection& c, const Reply& reply);
    void refuse(Connection& c);  // a bad message: an error reply, then the connection ends
    void dropClosed();

    Host& host_;
    ServerOptions options_;
    Socket listener_;
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace harness
