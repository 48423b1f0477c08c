// One request and its reply at a time over the client's connection, each
// within the bound. After any failure the connection is closed, so a late
// reply can never be taken for the answer to a later request; the next
// request connects again, and every connection starts with the greeting.
#include "server/server_link.h"

#include <bcrypt.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "toolbox/memory.h"

namespace harness {
namespace {

// The link that serves kHostServerRequest of each host. A link made while an older
// one still lives takes the selector over; the older one's end must then
// leave it alone instead of putting the "no server" service back.
std::map<const Host*, const ServerLink*>& servingLinks() {
    static std::map<const Host*, const ServerLink*> links;
    return links;
}

constexpr int kGoodbyeMs = 1000;  // a link that goes waits no longer than this for its goodbye to arrive

// A token no other session on this machine draws: the system's random
// generator, or else this process, the time and a count.
SessionToken drawToken() {
    SessionToken token{};
    if (BCryptGenRandom(nullptr, token.data(), kSessionTokenSize, BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0) return token;
    static std::atomic<uint32_t> drawn{0};
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint32_t words[3] = {static_cast<uint32_t>(GetCurrentProcessId()), static_cast<uint32_t>(now.QuadPart), ++drawn};
    std::memcpy(token.data(), words, sizeof words);
    return token;
}

int16_t failure(Io io) { return io == Io::TimedOut ? kServerTimedOut : kServerUnreachable; }

}  // namespace

ServerLink::ServerLink(Host& host, uint16_t port, int boundMs)
    : host_(host), port_(port), boundMs_(boundMs), token_(drawToken()) {
    host_.serve(kHostServerRequest, [this](HostBlock& b) { serveRequest(b); });
    servingLinks()[&host_] = this;
}

ServerLink::~ServerLink() {
    auto serving = servingLinks().find(&host_);
    if (serving != servingLinks().end() && serving->second == this) {
        servingLinks().erase(serving);
        installServerServices(host_);
    }
    releaseReply();
    sayGoodbye();
}

bool ServerLink::connect() { return socket_.valid() || open(deadlineIn(boundMs_)) == kServerReplied; }

int16_t ServerLink::open(Deadline deadline) {
    socket_ = connectLoopback(port_, deadline);
    if (!socket_.valid()) return kServerUnreachable;
    std::string greeting = encodeSession({SessionStep::Greeting, token_});
    Io io = sendAll(socket_.get(), greeting.data(), static_cast<int>(greeting.size()), deadline);
    if (io != Io::Done) {
        socket_.close();
        return failure(io);
    }
    greeted_ = true;
    Reply welcome;
    int16_t status = receiveReply(deadline, &welcome, &io);
    if (io != Io::Done) return failure(io);
    if (status != kServerReplied) socket_.close();  // the server refused the greeting
    return status;
}

void ServerLink::sayGoodbye() {
    if (!greeted_) return;
    Deadline deadline = deadlineIn(std::min(boundMs_, kGoodbyeMs));
    if (socket_.valid() && !idleAndOpen(socket_.get())) socket_.close();
    // A connection the server closed between requests: the goodbye goes on a new one.
    if (!socket_.valid()) socket_ = connectLoopback(port_, deadline);
    if (!socket_.valid()) return;  // the server has gone: nobody to tell
    std::string goodbye = encodeSession({SessionStep::Goodbye, token_});
    if (sendAll(socket_.get(), goodbye.data(), static_cast<int>(goodbye.size()), deadline) == Io::Done) {
        // The server closes the connection once the session has ended, so
        // the user has left before this returns.
        char scratch;
        receiveExactly(socket_.get(), &scratch, 1, deadline);
    }
    socket_.close();
}

void ServerLink::releaseReply() {
    if (reply_) TbDisposeHandle(reply_);
    reply_ = nullptr;
}

void ServerLink::serveRequest(HostBlock& block) {
    releaseReply();
    block.handle = 0;
    Request request;
    request.pluginNumber = block.value272;
    request.code = static_cast<uint32_t>(block.value280);
    request.subCode = block.value284;
    Reply reply;
    int16_t status = exchange(request, &reply);
    if (status == kServerReplied) {
        if (TbPtrToHandle(reply.value, &reply_, 4) != 0) {
            reply_ = nullptr;
            status = kServerOutOfMemory;
        } else {
            block.handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reply_));
        }
    }
    block.result = status;
    lastStatus_ = status;
}

int16_t ServerLink::exchange(const Request& request, Reply* reply) {
    Deadline deadline = deadlineIn(boundMs_);
    // A connection the server has ended while it was idle is replaced before
    // the request goes out, so the request is not lost on it.
    if (socket_.valid() && !idleAndOpen(socket_.get())) socket_.close();
    std::string message = encodeRequest(request);
    for (bool retried = false;; retried = true) {
        bool fresh = !socket_.valid();
        if (fresh) {
            int16_t status = open(deadline);
            if (status != kServerReplied) return status;
        }
        Io io = sendAll(socket_.get(), message.data(), static_cast<int>(message.size()), deadline);
        int16_t status = io == Io::Done ? receiveReply(deadline, reply, &io) : failure(io);
        if (io == Io::Done) return status;
        socket_.close();
        // The server may close a connection between requests at any moment
        // (it was idle, or its place went to a newcomer): a request lost on
        // a connection that served earlier ones is asked once more on a new
        // one. Every request only reads, so asking twice changes nothing.
        if (fresh || retried || io == Io::TimedOut) return failure(io);
    }
}

// The reply to what was sent; `io` tells whether the connection carried it.
int16_t ServerLink::receiveReply(Deadline deadline, Reply* reply, Io* io) {
    uint8_t length[kLengthSize];
    *io = receiveExactly(socket_.get(), reinterpret_cast<char*>(length), kLengthSize, deadline);
    if (*io != Io::Done) {
        socket_.close();
        return failure(*io);
    }
    ReplyBody body;
    if (announcedLength(length) != sizeof body) {
        socket_.close();
        return kServerBadMessage;
    }
    *io = receiveExactly(socket_.get(), reinterpret_cast<char*>(&body), sizeof body, deadline);
    if (*io != Io::Done) {
        socket_.close();
        return failure(*io);
    }
    if (!decodeReply(body, reply) || reply->status < -32768 || reply->status > 32767) {
        socket_.close();
        return kServerBadMessage;
    }
    return static_cast<int16_t>(reply->status);
}

}  // namespace harness
