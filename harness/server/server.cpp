// The server host's main loop: a select over the listening socket and every
// connection, non-blocking reads of at most one message at a time, and the
// plug-in's events in between. Places go to connections that greet: when all
// are taken, a newcomer takes the place of a connection that has not greeted
// (the oldest first), else of a greeted one between requests (the one heard
// from longest ago, whose link reconnects on its next query); with neither,
// newcomers wait in the listener's backlog until a place frees. No accepted
// connection is ever closed for want of a place.
#include "server/server.h"

#include <ws2tcpip.h>

#include <cstring>

#include "lathe/host_event.h"
#include "lathe/server_request.h"
#include "toolbox/memory.h"

namespace harness {
namespace {

constexpr int kReplySendMs = 200;  // a client that does not take its reply in time is dropped

bool fitsInt16(int32_t v) { return v >= -32768 && v <= 32767; }

}  // namespace

Server::Server(Host& host, ServerOptions options) : host_(host), options_(options) {}

Server::~Server() {
    for (auto& c : connections_) c->closed = true;
    dropClosed();
    while (!sessions_.empty()) endSession(sessions_.begin());
}

bool Server::listen(std::string* error) {
    if (!startSockets()) {
        *error = "cannot start Winsock";
        return false;
    }
    listener_ = Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    BOOL exclusive = TRUE;
    if (listener_.valid())
        setsockopt(listener_.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&exclusive),
                   sizeof exclusive);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    int size = sizeof address;
    if (!listener_.valid() || bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.get(), SOMAXCONN) != 0 || !setNonBlocking(listener_.get()) ||
        getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port) + " (Winsock error " +
                 std::to_string(WSAGetLastError()) + ")";
        listener_.close();
        return false;
    }
    port_ = ntohs(address.sin_port);
    return true;
}

void Server::run(const std::function<bool()>& stopRequested) {
    while (!stopRequested()) poll(50);
}

void Server::poll(int timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    // A listener left out while no place can be made: newcomers wait in the
    // backlog, and the select does not wake for them in a busy loop.
    bool listening = roomPossible();
    if (listening) FD_SET(listener_.get(), &readable);
    for (auto& c : connections_) FD_SET(c->socket.get(), &readable);
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int n = select(0, &readable, nullptr, nullptr, &tv);
    if (n < 0) Sleep(static_cast<DWORD>(timeoutMs));  // no busy loop while select keeps failing
    if (n > 0) {
        for (auto& c : connections_)
            if (FD_ISSET(c->socket.get(), &readable)) readFrom(*c);
        if (listening && FD_ISSET(listener_.get(), &readable)) acceptClients();
    }
    // Users who left are gone before the requests that came with them are
    // answered, so an answer counts only the users still there.
    dropClosed();
    for (size_t i = 0; i < connections_.size(); ++i)
        if (connections_[i]->ready) handle(*connections_[i]);
    closeBounded();
    dropClosed();
}

// Whether a newcomer can have a place now or after an eviction.
bool Server::roomPossible() const {
    if (connectionCount() < options_.maxConnections) return true;
    // One over: an eviction found nothing to close. No newcomer until one goes.
    if (connectionCount() > options_.maxConnections) return false;
    for (auto& c : connections_)
        if (c->closed || (!c->ready && (!c->session || c->have == 0))) return true;
    return false;
}

// Closes one connection other than `newcomer` while there are more than the
// places.
void Server::makeRoom(const Connection* newcomer) {
    dropClosed();
    if (connectionCount() <= options_.maxConnections) return;
    // One that has not greeted, the oldest first; a last read may find its
    // greeting (then it stays) or its end.
    for (auto& c : connections_) {
        if (c.get() == newcomer || c->session || c->ready) continue;
        readFrom(*c);
        if (c->ready) continue;
        c->closed = true;
        dropClosed();
        return;
    }
    // A greeted one between requests, heard from longest ago.
    Connection* quietest = nullptr;
    for (auto& c : connections_)
        if (c.get() != newcomer && c->session && !c->ready && c->have == 0 &&
            (!quietest || c->lastHeard < quietest->lastHeard))
            quietest = c.get();
    if (quietest) quietest->closed = true;
    dropClosed();
}

void Server::acceptClients() {
    // For a bounded time per turn, so that a flood of newcomers cannot keep
    // the loop from the requests of those already in; and only while a
    // place can be made, so that none is accepted only to be closed.
    constexpr int kAcceptingMs = 20;
    Deadline enough = deadlineIn(kAcceptingMs);
    while (SteadyClock::now() < enough && roomPossible()) {
        sockaddr_in peer{};
        int size = sizeof peer;
        Socket s(accept(listener_.get(), reinterpret_cast<sockaddr*>(&peer), &size));
        if (!s.valid()) return;
        bool loopback = peer.sin_family == AF_INET && (ntohl(peer.sin_addr.s_addr) >> 24) == 127;
        if (!loopback || !setNonBlocking(s.get())) continue;
        auto c = std::make_unique<Connection>();
        c->socket = std::move(s);
        c->accepted = c->lastHeard = SteadyClock::now();
        Connection* newcomer = c.get();
        connections_.push_back(std::move(c));
        // A link sends its greeting as soon as it has connected: it is
        // usually here already, and a greeted connection is never the first
        // to give up its place.
        readFrom(*newcomer);
        makeRoom(newcomer);
    }
}

// Reads what is there of the current message, never past it: first the
// length, which must announce the one body size, then the body.
void Server::readFrom(Connection& c) {
    while (!c.ready && !c.closed) {
        int want = (c.have < kLengthSize ? kLengthSize : kRequestMessageSize) - c.have;
        int n = recv(c.socket.get(), reinterpret_cast<char*>(c.message) + c.have, want, 0);
        if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) {
            c.closed = c.closedByPeer = true;
            return;
        }
        if (n < 0) return;  // nothing more for now
        if (c.have == 0) c.started = SteadyClock::now();
        c.have += n;
        if (c.have == kLengthSize) {
            uint8_t length[kLengthSize];
            std::memcpy(length, c.message, kLengthSize);
            if (announcedLength(length) != sizeof(RequestBody)) {
                refuse(c);
                return;
            }
        }
        if (c.have == kRequestMessageSize) c.ready = true;
    }
}

void Server::handle(Connection& c) {
    c.ready = false;
    c.have = 0;
    c.lastHeard = SteadyClock::now();
    RequestBody body;
    std::memcpy(&body, c.message + kLengthSize, sizeof body);
    SessionMessage session;
    if (!decodeSession(body, &session)) {
        // Nothing but a greeting (or a goodbye) opens a connection.
        if (!c.session) refuse(c);
        else answer(c, body);
        return;
    }
    if (session.step == SessionStep::Greeting) {
        greet(c, session.token);
        return;
    }
    auto leaving = sessions_.find(session.token);
    if (leaving != sessions_.end()) endSession(leaving);
    c.closed = true;  // the end of the connection tells the link its goodbye arrived
}

void Server::greet(Connection& c, const SessionToken& token) {
    if (c.session) {
        // A connection belongs to one session.
        if (c.session->token == token) sendReply(c, Reply{});
        else refuse(c);
        return;
    }
    auto session = sessions_.find(token);
    if (session == sessions_.end()) {
        if (userCount() >= options_.maxSessions) {
            // The session absent longest makes way; when every one has a
            // connection (more sessions than places), the greeting is refused.
            auto absent = sessions_.end();
            for (auto i = sessions_.begin(); i != sessions_.end(); ++i)
                if (i->second.connections == 0 &&
                    (absent == sessions_.end() || i->second.leftAlone < absent->second.leftAlone))
                    absent = i;
            if (absent == sessions_.end()) {
                refuse(c);
                return;
            }
            endSession(absent);
        }
        session = sessions_.emplace(token, Session{token, 0, {}}).first;
        host_.event(kEventUserArrived);
    }
    ++session->second.connections;
    c.session = &session->second;
    int noDelay = 1;  // replies are small and each one is waited for
    setsockopt(c.socket.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&noDelay), sizeof noDelay);
    sendReply(c, Reply{});
}

void Server::answer(Connection& c, const RequestBody& body) {
    Request request;
    Reply reply;
    if (!decodeRequest(body, &request) || request.pluginNumber != kPluginNumber || !fitsInt16(request.subCode)) {
        reply.status = kServerBadMessage;
        sendReply(c, reply);
        return;
    }

    ServerRequest record{request.code, static_cast<int16_t>(request.subCode), 0};
    int32_t address = host_.event(kEventServerRequest, 0, &record);
    uint32_t block = static_cast<uint32_t>(address);
    bool isBlock = block != 0 && TbIsLivePtr(block);
    reply.status = kServerNoReply;
    if (isBlock && record.replySize == 4 && TbGetPtrSize(reinterpret_cast<Ptr>(static_cast<uintptr_t>(block))) >= 4) {
        std::memcpy(reply.value, reinterpret_cast<const void*>(static_cast<uintptr_t>(block)), 4);
        reply.status = kServerReplied;
    }
    sendReply(c, reply);
    if (isBlock) host_.event(kEventDisposeReplyBlock, address);
}

void Server::sendReply(Connection& c, const Reply& reply) {
    c.answered = true;
    std::string m = encodeReply(reply);
    if (sendAll(c.socket.get(), m.data(), static_cast<int>(m.size()), deadlineIn(kReplySendMs)) != Io::Done)
        c.closed = true;
}

void Server::refuse(Connection& c) {
    Reply reply;
    reply.status = kServerBadMessage;
    sendReply(c, reply);
    c.closed = true;
}

void Server::endSession(Sessions::iterator session) {
    for (auto& c : connections_) {
        if (c->session != &session->second) continue;
        c->session = nullptr;
        c->closed = true;
    }
    sessions_.erase(session);
    host_.event(kEventUserLeft);
}

// A message begun and not finished within the bound is refused; a connection
// that has not greeted within its bound, or a greeted one silent between
// requests past the idle bound, is closed; a session left without any
// connection past the session bound ends.
void Server::closeBounded() {
    auto now = SteadyClock::now();
    auto past = [now](Deadline since, int ms) { return now - since > std::chrono::milliseconds(ms); };
    for (auto& c : connections_) {
        if (c->closed || c->ready) continue;
        if (c->have > 0 && past(c->started, options_.boundMs)) refuse(*c);
        else if (!c->session && past(c->accepted, options_.greetMs)) c->closed = true;
        else if (c->session && c->have == 0 && past(c->lastHeard, options_.idleMs)) {
            // A request that came since the select is no silence.
            readFrom(*c);
            if (c->have == 0 && !c->ready) c->closed = true;
        }
    }
    for (auto i = sessions_.begin(); i != sessions_.end();) {
        auto next = std::next(i);
        if (i->second.connections == 0 && past(i->second.leftAlone, options_.sessionMs)) endSession(i);
        i = next;
    }
}

void Server::dropClosed() {
    for (size_t i = 0; i < connections_.size();) {
        Connection& c = *connections_[i];
        if (!c.closed) {
            ++i;
            continue;
        }
        // A graceful end for one that has been answered, so that the client
        // reads an error reply before the close: unread input would turn the
        // close into a reset. One never answered (the peers that make room)
        // just closes.
        if (c.answered) {
            SOCKET s = c.socket.get();
            shutdown(s, SD_SEND);
            char scratch[4096];
            for (int drained = 0; drained < 65536;) {
                int n = recv(s, scratch, sizeof scratch, 0);
                if (n <= 0) break;
                drained += n;
            }
        }
        Session* session = c.session;
        bool byPeer = c.closedByPeer;
        connections_.erase(connections_.begin() + static_cast<long>(i));
        if (!session || --session->connections > 0) continue;
        // The client ending its last connection has left; one the server
        // closed keeps its session for the link's next query.
        if (byPeer) endSession(sessions_.find(session->token));
        else session->leftAlone = SteadyClock::now();
    }
}

}  // namespace harness
