// HOST directives for client/server: start a server host in the background
// (a lathe-server process), make this script's host its client, leave it,
// stop it or kill it; and this host's own identifier (kHostIdentifier).
//
//   HOST START SERVER{(identifier{; identifier fails})}   answers its port
//   HOST CONNECT TO SERVER        before start-up: the host starts as a client
//   HOST LEAVE SERVER             the client leaves (a user leaving the server)
//   HOST STOP SERVER              answers its exit code: 0 when it shut down clean
//   HOST KILL SERVER              the server goes at once; queries then fail
//   HOST SET IDENTIFIER(n)        this host's answer to kHostIdentifier
//   HOST SET IDENTIFIER FAILS(b)  kHostIdentifier answers an error
#include "server/server_link.h"  // first: Winsock 2 ahead of windows.h
#include "server/server_process.h"

#include "script/error.h"
#include "script/interpreter.h"

namespace harness {

// What the directives keep for one host: at most one server and one link.
class ClientServerSession {
public:
    ServerProcess server;
    std::unique_ptr<ServerLink> link;

    ~ClientServerSession() { link.reset(); }  // leave before the server stops
};

namespace script {
namespace {

constexpr uint32_t kClientFlag = 1u << 26;

ClientServerSession& session(Context& c) {
    if (!c.host().clientServer) c.host().clientServer = std::make_shared<ClientServerSession>();
    return *c.host().clientServer;
}

ServerProcess& runningServer(Context& c, const char* what) {
    ServerProcess& server = session(c).server;
    if (!server.running()) fail(std::string(what) + ": no server is running (HOST START SERVER first)");
    return server;
}

}  // namespace

void registerClientServerDirectives(Registry& r) {
    r.directive("HOST START SERVER", [](Context& c, Arguments& a) {
        a.expectCount(0, 2);
        ClientServerSession& s = session(c);
        if (s.server.running()) fail("HOST START SERVER: a server is already running");
        std::vector<std::string> arguments;
        if (a.size() >= 1) arguments = {"--identifier", std::to_string(a.longint(0))};
        if (a.size() == 2 && a.boolean(1)) arguments.push_back("--identifier-fails");
        std::string error;
        if (!s.server.start(arguments, &error)) fail("HOST START SERVER: " + error);
        return Value::ofLongint(s.server.port());
    });
    r.directive("HOST CONNECT TO SERVER", [](Context& c, Arguments& a) {
        a.expectCount(0);
        Host& host = c.host();
        ServerProcess& server = runningServer(c, "HOST CONNECT TO SERVER");
        if (host.dataHandle() && !(host.options().flags & kClientFlag))
            fail("HOST CONNECT TO SERVER must come before start-up: the plug-in learns it is a client then");
        host.options().flags |= kClientFlag;
        ClientServerSession& s = session(c);
        s.link.reset();  // a link still open leaves first: the server counts one user for this host
        s.link = std::make_unique<ServerLink>(host, server.port());
        if (!s.link->connect())
            fail("HOST CONNECT TO SERVER: cannot connect to 127.0.0.1:" + std::to_string(server.port()));
        return Value::none();
    });
    r.directive("HOST LEAVE SERVER", [](Context& c, Arguments& a) {
        a.expectCount(0);
        session(c).link.reset();
        return Value::none();
    });
    r.directive("HOST STOP SERVER", [](Context& c, Arguments& a) {
        a.expectCount(0);
        ServerProcess& server = runningServer(c, "HOST STOP SERVER");
        session(c).link.reset();
        return Value::ofLongint(server.stop());
    });
    r.directive("HOST KILL SERVER", [](Context& c, Arguments& a) {
        a.expectCount(0);
        runningServer(c, "HOST KILL SERVER").kill();
        return Value::none();
    });
    r.directive("HOST SET IDENTIFIER", [](Context& c, Arguments& a) {
        a.expectCount(1);
        c.host().options().hostIdentifier = a.longint(0);
        return Value::none();
    });
    r.directive("HOST SET IDENTIFIER FAILS", [](Context& c, Arguments& a) {
        a.expectCount(1);
        c.host().identifierFails = a.boolean(0);
        return Value::none();
    });
}

}  // namespace script
}  // namespace harness
