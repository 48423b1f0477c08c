// Small Winsock helpers for the client/server harness: one socket owner, and
// connect, send and receive calls that never wait past a deadline.
#pragma once
#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace harness {

using SteadyClock = std::chrono::steady_clock;
using Deadline = SteadyClock::time_point;

inline Deadline deadlineIn(int milliseconds) { return SteadyClock::now() + std::chrono::milliseconds(milliseconds); }

// Starts Winsock for the process (once; later calls answer the first result).
bool startSockets();

class Socket {
public:
    Socket() = default;
    explicit Socket(SOCKET s) : s_(s) {}
    ~Socket() { close(); }
    Socket(Socket&& o) noexcept : s_(o.s_) { o.s_ = INVALID_SOCKET; }
    Socket& operator=(Socket&& o) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool valid() const { return s_ != INVALID_SOCKET; }
    SOCKET get() const { return s_; }
    void close();

private:
    SOCKET s_ = INVALID_SOCKET;
};

bool setNonBlocking(SOCKET s);

// A non-blocking socket connected to 127.0.0.1:port, or an invalid one.
Socket connectLoopback(uint16_t port, Deadline deadline);

enum class Io { Done, Closed, TimedOut, Failed };
Io sendAll(SOCKET s, const char* data, int size, Deadline deadline);
// Reads exactly `size` bytes, never more.
Io receiveExactly(SOCKET s, char* data, int size, Deadline deadline);
// Whether a connection with no reply pending is still open and has nothing
// unread: false once the peer has closed it, reset it or sent stray bytes.
bool idleAndOpen(SOCKET s);

}  // namespace harness
