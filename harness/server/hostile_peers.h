// Hostile local peers for the server's tests: programs on this machine that
// hold its places without ever greeting, each kind on threads of its own
// until stopped.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace harness {

enum class HostileKind {
    AskThenSilent,  // connects, sends one request and then nothing; connects again once dropped
    Silent,         // connects and sends nothing; connects again as soon as it is dropped
    Burst,          // bursts of connections that each send 5 bytes and close
};

class HostilePeers {
public:
    explicit HostilePeers(uint16_t port) : port_(port) {}
    ~HostilePeers() { stop(); }
    HostilePeers(const HostilePeers&) = delete;
    HostilePeers& operator=(const HostilePeers&) = delete;

    // `count` peers of `kind` (for Burst, the connections of each burst).
    void start(HostileKind kind, int count);
    void stop();
    // Connections the peers have made so far.
    long connections() const { return connections_.load(); }

private:
    void holdPlaces(HostileKind kind, int count);
    void burst(int count);

    uint16_t port_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> connections_{0};
    std::vector<std::thread> threads_;
};

}  // namespace harness
