// One request and its reply at a time over the client's connection, each
// within the bound. After any failure the connection is closed, so a late
// reply can never be taken for the answer to a later request; the next
// request connects again.
#include "server/server_link.h"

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

}  // namespace

ServerLink::ServerLink(Host& host, uint16_t port, int boundMs) : host_(host), port_(port), boundMs_(boundMs) {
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
}

bool ServerLink::connect() {
    if (!socket_.valid()) socket_ = connectLoopback(port_, deadlineIn(boundMs_));
    return socket_.valid();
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
    // A connection the server has ended while it was idle (it drops
    // connections that never sent anything) is replaced before the request
    // goes out, so the request is not lost on it.
    if (socket_.valid() && !idleAndOpen(socket_.get())) socket_.close();
    if (!socket_.valid()) socket_ = connectLoopback(port_, deadline);
    if (!socket_.valid()) return kServerUnreachable;

    auto fail = [this](Io io) {
        socket_.close();
        return io == Io::TimedOut ? kServerTimedOut : kServerUnreachable;
    };
    std::string message = encodeRequest(request);
    Io io = sendAll(socket_.get(), message.data(), static_cast<int>(message.size()), deadline);
    if (io != Io::Done) return fail(io);

    uint8_t length[kLengthSize];
    io = receiveExactly(socket_.get(), reinterpret_cast<char*>(length), kLengthSize, deadline);
    if (io != Io::Done) return fail(io);
    ReplyBody body;
    if (announcedLength(length) != sizeof body) {
        socket_.close();
        return kServerBadMessage;
    }
    io = receiveExactly(socket_.get(), reinterpret_cast<char*>(&body), sizeof body, deadline);
    if (io != Io::Done) return fail(io);
    if (!decodeReply(body, reply) || reply->status < -32768 || reply->status > 32767) {
        socket_.close();
        return kServerBadMessage;
    }
    return static_cast<int16_t>(reply->status);
}

}  // namespace harness
