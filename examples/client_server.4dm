// Client/server queries between two hosts. This script's host starts as a
// stand-alone host, then as the client of a server host that runs in the
// background (a second process, on 127.0.0.1 only). GetHostID, ServerPluginPresent
// and GetUserCount answer locally on a stand-alone host and a server, and ask
// the server from a client; a client whose server has gone answers -1.

// Stand-alone: one user, the plug-in present, this host's own identifier.
HOST SET IDENTIFIER(0x11111111)
ASSERT(ServerPluginPresent=1)
ASSERT(GetUserCount=1)
ASSERT(GetHostID=0x11111111)
HOST SET IDENTIFIER FAILS(True)
ASSERT(GetHostID=-1;"the host cannot tell its identifier")
HOST SET IDENTIFIER FAILS(False)
HOST SHUT DOWN

// A server with its own identifier, and this host as its client.
C_LONGINT($port)
$port:=HOST START SERVER(0x22222222)
ASSERT($port>0)
HOST CONNECT TO SERVER
ASSERT(HOST START UP=1022)
ASSERT(GetHostID=0x22222222;"the server answers, not this host")
ASSERT(ServerPluginPresent=1)
ASSERT(GetUserCount=1;"this client is the server's one user")

// Leaving and coming back.
HOST LEAVE SERVER
ASSERT(GetUserCount=-1;"no server to ask")
HOST CONNECT TO SERVER
ASSERT(GetUserCount=1)
ASSERT(HOST STOP SERVER=0;"the server shut down with nothing leaked")
ASSERT(GetUserCount=-1;"the server has stopped")

// A server whose identifier is -1 sends the bytes FF FF FF FF: the client
// cannot tell that answer from a failure.
$port:=HOST START SERVER(-1)
HOST CONNECT TO SERVER
ASSERT(GetHostID=-1)
ASSERT(GetUserCount=1)
ASSERT(HOST STOP SERVER=0)

// A server whose own selector 91 fails gives no reply.
$port:=HOST START SERVER(0x22222222;True)
HOST CONNECT TO SERVER
ASSERT(GetHostID=-1)
ASSERT(ServerPluginPresent=1)

// A server that has gone: every query answers -1 at once, nothing hangs.
HOST KILL SERVER
ASSERT(GetHostID=-1)
ASSERT(ServerPluginPresent=-1)
ASSERT(GetUserCount=-1)

// Connecting again without leaving first, to a new server after the old
// one was killed and then to the same one: the newest link answers.
$port:=HOST START SERVER(0x33333333)
HOST CONNECT TO SERVER
ASSERT(GetHostID=0x33333333;"the new server answers")
HOST CONNECT TO SERVER
ASSERT(GetUserCount=1;"connecting twice is still one user")
ASSERT(HOST STOP SERVER=0)
