// The server host's main loop: a select over the listening socket and every
// client, non-blocking reads of at most one message at a time, and the
// plug-in's events in between.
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
}

bool Server::listen(std::string* error) {
    if (!startSockets()) {
        *error = "cannot start Winsock";
        return false;
    }
    listener_ = Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    BOOL exclusive = TRUE;
    if (listener_.valid())
        setsockopt(listener_.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&exclusive), sizeof exclusive);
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
    FD_SET(listener_.get(), &readable);
    for (auto& c : connections_) FD_SET(c->socket.get(), &readable);
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int n = select(0, &readable, nullptr, nullptr, &tv);
    if (n < 0) Sleep(static_cast<DWORD>(timeoutMs));  // no busy loop while select keeps failing
    if (n > 0) {
        if (FD_ISSET(listener_.get(), &readable)) acceptClients();
        for (auto& c : connections_)
            if (FD_ISSET(c->socket.get(), &readable)) readFrom(*c);
    }
    // Users who left are gone before the requests that came with them are
    // answered, so an answer counts only the users still connected.
    dropClosed();
    for (auto& c : connections_)
        if (c->ready) answer(*c);
    // A message begun and not finished within the bound is refused; a
    // connection that has never sent a byte is closed after the idle bound,
    // so peers that connect and stay silent cannot fill every place.
    auto now = SteadyClock::now();
    for (auto& c : connections_) {
        if (c->closed) continue;
        if (c->have > 0 && now - c->started > std::chrono::milliseconds(options_.boundMs)) refuse(*c);
        else if (!c->spoken && now - c->connected > std::chrono::milliseconds(options_.idleMs)) c->closed = true;
    }
    dropClosed();
}

void Server::acceptClients() {
    for (;;) {
        sockaddr_in peer{};
        int size = sizeof peer;
        Socket s(accept(listener_.get(), reinterpret_cast<sockaddr*>(&peer), &size));
        if (!s.valid()) return;
        bool loopback = peer.sin_family == AF_INET && (ntohl(peer.sin_addr.s_addr) >> 24) == 127;
        if (!loopback || clientCount() >= options_.maxClients || !setNonBlocking(s.get())) continue;
        int noDelay = 1;
        setsockopt(s.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&noDelay), sizeof noDelay);
        auto c = std::make_unique<Connection>();
        c->socket = std::move(s);
        c->connected = SteadyClock::now();
        connections_.push_back(std::move(c));
        host_.event(kEventUserArrived);
    }
}

// Reads what is there of the current message, never past it: first the
// length, which must announce the request size, then the body.
void Server::readFrom(Connection& c) {
    while (!c.ready && !c.closed) {
        int want = (c.have < kLengthSize ? kLengthSize : kRequestMessageSize) - c.have;
        int n = recv(c.socket.get(), reinterpret_cast<char*>(c.message) + c.have, want, 0);
        if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) {
            c.closed = true;
            return;
        }
        if (n < 0) return;  // nothing more for now
        if (c.have == 0) c.started = SteadyClock::now();
        c.spoken = true;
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

void Server::answer(Connection& c) {
    c.ready = false;
    c.have = 0;
    RequestBody body;
    std::memcpy(&body, c.message + kLengthSize, sizeof body);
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

void Server::dropClosed() {
    for (size_t i = 0; i < connections_.size();) {
        if (!connections_[i]->closed) {
            ++i;
            continue;
        }
        // A graceful end, so that the client reads any error reply before the
        // close: unread input would turn the close into a reset.
        SOCKET s = connections_[i]->socket.get();
        shutdown(s, SD_SEND);
        char scratch[4096];
        for (int drained = 0; drained < 65536;) {
            int n = recv(s, scratch, sizeof scratch, 0);
            if (n <= 0) break;
            drained += n;
        }
        connections_.erase(connections_.begin() + static_cast<long>(i));
        host_.event(kEventUserLeft);
    }
}

}  // namespace harness
