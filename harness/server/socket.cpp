// Winsock with deadlines: every wait goes through select with the time left.
#include "server/socket.h"

#include <ws2tcpip.h>

#include <algorithm>

namespace harness {
namespace {

// Time left before the deadline, for select; never negative.
timeval timeLeft(Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - SteadyClock::now()).count();
    left = std::max<long long>(left, 0);
    timeval tv;
    tv.tv_sec = static_cast<long>(left / 1000000);
    tv.tv_usec = static_cast<long>(left % 1000000);
    return tv;
}

// Waits until the socket can be read (or written); false when the deadline passes.
bool waitFor(SOCKET s, bool write, Deadline deadline) {
    for (;;) {
        fd_set set, errors;
        FD_ZERO(&set);
        FD_ZERO(&errors);
        FD_SET(s, &set);
        FD_SET(s, &errors);
        timeval tv = timeLeft(deadline);
        int n = select(0, write ? nullptr : &set, write ? &set : nullptr, &errors, &tv);
        if (n > 0) return true;
        if (n < 0 || SteadyClock::now() >= deadline) return false;
    }
}

}  // namespace

bool startSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

Socket& Socket::operator=(Socket&& o) noexcept {
    if (this != &o) {
        close();
        s_ = o.s_;
        o.s_ = INVALID_SOCKET;
    }
    return *this;
}

void Socket::close() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = INVALID_SOCKET;
}

bool setNonBlocking(SOCKET s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}

Socket connectLoopback(uint16_t port, Deadline deadline) {
    if (!startSockets()) return Socket();
    Socket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!s.valid() || !setNonBlocking(s.get())) return Socket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return Socket();
        if (!waitFor(s.get(), true, deadline)) return Socket();
        int error = 0;
        int size = sizeof error;
        if (getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0)
            return Socket();
    }
    int noDelay = 1;  // requests are small and answered one at a time
    setsockopt(s.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&noDelay), sizeof noDelay);
    return s;
}

namespace {

// Sends or receives exactly `size` bytes, waiting in select between tries.
Io transferAll(SOCKET s, char* data, int size, bool sending, Deadline deadline) {
    while (size > 0) {
        int n = sending ? send(s, data, size, 0) : recv(s, data, size, 0);
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        if (n == 0 && !sending) return Io::Closed;
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK) return Io::Failed;
        if (!waitFor(s, sending, deadline)) return Io::TimedOut;
    }
    return Io::Done;
}

}  // namespace

Io sendAll(SOCKET s, const char* data, int size, Deadline deadline) {
    return transferAll(s, const_cast<char*>(data), size, true, deadline);  // send only reads it
}

Io receiveExactly(SOCKET s, char* data, int size, Deadline deadline) {
    return transferAll(s, data, size, false, deadline);
}

bool idleAndOpen(SOCKET s) {
    char c;
    int n = recv(s, &c, 1, MSG_PEEK);  // the socket is non-blocking: answers at once
    return n < 0 && WSAGetLastError() == WSAEWOULDBLOCK;
}

}  // namespace harness
