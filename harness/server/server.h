// The answering side of client/server: a server host listens on the loopback
// address and counts its users by session, not by connection. A client's
// link greets on each connection it makes with the token of its session; the
// first greeting of a session is a user arriving (kEventUserArrived, -201),
// its goodbye, the end of its last connection from the client's side, or a
// long absence is the user leaving (kEventUserLeft, -202). Each request is
// handed to the plug-in as kEventServerRequest (-205), the reply block's four
// bytes go back and the block is given back with kEventDisposeReplyBlock
// (-207). Everything runs on the thread that polls: the plug-in is never
// called from two threads.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/server_protocol.h"
#include "server/socket.h"  // before stand_in_host.h: Winsock 2 ahead of windows.h
#include "stand_in/stand_in_host.h"

namespace harness {

struct ServerOptions {
    uint16_t port = 0;        // 0: the system chooses one
    int boundMs = 3000;       // a message must arrive whole within this time
    int maxConnections = 60;  // places; with the listener under the 64 sockets one select watches
    int greetMs = 1000;       // a connection that has not greeted within this time is closed
    int idleMs = 30000;       // a greeted connection silent this long between requests is closed; its session stays
    int sessionMs = 600000;   // a session left without a connection this long ends: its user leaves
    int maxSessions = 1000;   // beyond it a greeting ends the session that has been absent longest
};

class Server {
public:
    Server(Host& host, ServerOptions options = {});
    ~Server();  // every client still connected leaves
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool listen(std::string* error);
    uint16_t port() const { return port_; }
    int connectionCount() const { return static_cast<int>(connections_.size()); }
    int userCount() const { return static_cast<int>(sessions_.size()); }

    // One turn of the main loop: waits up to `timeoutMs` for a connection or
    // a request and serves what came.
    void poll(int timeoutMs);
    // Polls until `stopRequested` answers true (asked at least every 50 ms).
    void run(const std::function<bool()>& stopRequested);

private:
    struct Session {
        SessionToken token;
        int connections = 0;  // open connections that greeted with its token
        Deadline leftAlone;   // when its last connection was closed by the server
    };
    using Sessions = std::map<SessionToken, Session>;

    struct Connection {
        Socket socket;
        uint8_t message[kRequestMessageSize];
        int have = 0;      // bytes of the current message read so far
        Deadline started;  // when its first byte came
        Deadline accepted;
        Deadline lastHeard;          // when its last whole message came
        Session* session = nullptr;  // set by its greeting
        bool closed = false;
        bool closedByPeer = false;  // the client ended it (or it broke): not the server's own close
        bool ready = false;         // a whole message waits in `message`
        bool answered = false;      // the server has sent it a reply
    };

    bool roomPossible() const;
    void makeRoom(const Connection* newcomer);
    void acceptClients();
    void readFrom(Connection& c);
    void handle(Connection& c);
    void greet(Connection& c, const SessionToken& token);
    void answer(Connection& c, const RequestBody& body);
    void sendReply(Connection& c, const Reply& reply);
    void refuse(Connection& c);  // a bad message: an error reply, then the connection ends
    void endSession(Sessions::iterator session);
    void closeBounded();
    void dropClosed();

    Host& host_;
    ServerOptions options_;
    Socket listener_;
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;  // oldest first
    Sessions sessions_;
};

}  // namespace harness
