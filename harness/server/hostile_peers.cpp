// The hostile peers' threads. Each thread that holds places watches at most
// 50 sockets in one select, under Winsock's 64.
#include "server/hostile_peers.h"

#include <algorithm>

#include "lathe/server_request.h"
#include "server/server_protocol.h"
#include "server/socket.h"

namespace harness {
namespace {

constexpr int kSocketsPerThread = 50;
constexpr int kConnectMs = 200;
constexpr int kBurstPauseMs = 100;

}  // namespace

void HostilePeers::start(HostileKind kind, int count) {
    startSockets();
    if (kind == HostileKind::Burst) {
        threads_.emplace_back([this, count] { burst(count); });
        return;
    }
    for (int left = count; left > 0; left -= kSocketsPerThread)
        threads_.emplace_back([this, kind, n = std::min(left, kSocketsPerThread)] { holdPlaces(kind, n); });
}

void HostilePeers::stop() {
    stopping_ = true;
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stopping_ = false;
}

void HostilePeers::holdPlaces(HostileKind kind, int count) {
    Request request;
    request.pluginNumber = kPluginNumber;
    request.code = kRequestServer;
    request.subCode = kSubCodeUsers;
    const std::string ask = encodeRequest(request);
    std::vector<Socket> peers(static_cast<size_t>(count));
    while (!stopping_) {
        for (Socket& s : peers) {
            if (s.valid()) continue;
            s = connectLoopback(port_, deadlineIn(kConnectMs));
            if (!s.valid()) continue;
            ++connections_;
            if (kind == HostileKind::AskThenSilent)
                sendAll(s.get(), ask.data(), static_cast<int>(ask.size()), deadlineIn(kConnectMs));
        }
        // Whatever the server says is read and dropped; a peer it closes connects again.
        fd_set readable;
        FD_ZERO(&readable);
        for (Socket& s : peers)
            if (s.valid()) FD_SET(s.get(), &readable);
        if (readable.fd_count == 0) {
            Sleep(10);  // no connection now: no busy loop while the server is unreachable
            continue;
        }
        timeval tv{0, 10000};
        if (select(0, &readable, nullptr, nullptr, &tv) <= 0) continue;
        for (Socket& s : peers) {
            if (!s.valid() || !FD_ISSET(s.get(), &readable)) continue;
            char scratch[256];
            if (recv(s.get(), scratch, sizeof scratch, 0) <= 0) s.close();
        }
    }
}

// All of a burst's connections are made first, so that they wait together in
// the server's backlog, then each sends 5 bytes and closes.
void HostilePeers::burst(int count) {
    const char fiveBytes[5] = {0, 0, 0, 16, 'L'};
    while (!stopping_) {
        std::vector<Socket> peers;
        for (int i = 0; i < count && !stopping_; ++i) {
            Socket s = connectLoopback(port_, deadlineIn(kConnectMs));
            if (!s.valid()) continue;
            ++connections_;
            peers.push_back(std::move(s));
        }
        for (Socket& s : peers) {
            send(s.get(), fiveBytes, sizeof fiveBytes, 0);
            s.close();
        }
        Sleep(kBurstPauseMs);
    }
}

}  // namespace harness
