// Client/server queries inside one host: the commands on stand-alone, server
// and client hosts, the answering side of kEventServerRequest (-205), and how
// the asking side reads what kHostServerRequest hands back.
#include <cstring>

#include "host/call_host.h"
#include "lathe/host_event.h"
#include "server_queries/server_query.h"
#include "testing/plugin_fixture.h"

namespace lathe {

namespace {

using toolbox::testing::valueOf;

using harness::HostOptions;

// Runs the client/server query commands against a simulated host, then serverQuery alone against a
// bare callback. The fixtures differ in the flag word they hand to the host options: none for
// stand-alone, bit 25 for a server, bit 26 for a client. Server tests send the request event and
// read the raw bytes of the reply block. Client tests replace the handler of kHostServerRequest
// and check both what was asked and what the command makes of the reply. The last test uses no
// fixture, so it installs and removes the host callback itself.
constexpr uint32_t kServerFlag = 1u << 25;
constexpr uint32_t kClientFlag = 1u << 26;

std::string hex(const char* p, int n) {
    std::string s;
    // Room for a space, two digits and the terminating zero.
    char b[4];
    for (int i = 0; i < n; ++i) {
        // The cast keeps a byte such as 0xFF from being sign-extended to FFFFFFFF where char is
        // signed.
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", static_cast<uint8_t>(p[i]));
        s += b;
    }
    return s;
}

class QueryTest : public harness::PluginTest {
protected:
    void configure(HostOptions& o) override {
        o.flags = flags;
        // Four different bytes, so any change of byte order shows in the reply.
        o.hostIdentifier = 0x4C617468;
    }
    // The derived fixture's constructor fills this in, so configure may run only once the whole
    // fixture is constructed.
    uint32_t flags = 0;
};

class StandAlone : public QueryTest {};
class OnServer : public QueryTest {
protected:
    OnServer() { flags = kServerFlag; }

    // kEventServerRequest as the host sends it; answers the reply block's
    // bytes, or "none" when there is no reply, and disposes of the block with
    // kEventDisposeReplyBlock.
    std::string answer(uint32_t code, int16_t subCode, int32_t* replySize = nullptr) {
        // The reply size starts as a nonzero pattern, so a 0 seen after a refused request was
        // written by the handler.
        ServerRequest request{code, subCode, 0x5A5A5A5A};
        int32_t address = host->event(kEventServerRequest, harness::Host::kUntouchedSlot, &request);
        if (replySize) *replySize = request.replySize;
        // No block exists in this case, so the dispose event must not be sent.
        if (address == 0) return "none";
        EXPECT_TRUE(TbIsLivePtr(static_cast<uint32_t>(address))) << "the answer is a non-relocatable block";
        EXPECT_EQ(TbGetPtrSize(reinterpret_cast<Ptr>(static_cast<uintptr_t>(address))), 4);
        // The bytes are copied into a string here because the next event disposes of the block.
        std::string bytes = hex(reinterpret_cast<const char*>(static_cast<uintptr_t>(address)), 4);
        EXPECT_EQ(host->event(kEventDisposeReplyBlock, address), 0);
        return bytes;
    }
};
class OnClient : public QueryTest {
protected:
    OnClient() { flags = kClientFlag; }
};

TEST_F(StandAlone, AnswersLocallyWithoutAskingTheHost) {
    EXPECT_EQ(callNamed("ServerPluginPresent"), 1);
    EXPECT_EQ(callNamed("GetUserCount"), 1);
    // Both counts are taken before GetHostID, the one command of the three that uses
    // kHostIdentifier on this host.
    EXPECT_EQ(host->callCount(kHostServerRequest), 0);
    EXPECT_EQ(host->callCount(kHostIdentifier), 0) << "presence and user count need no host call";
    EXPECT_EQ(callNamed("GetHostID"), 0x4C617468);
    host->identifierFails = true;
    EXPECT_EQ(callNamed("GetHostID"), -1) << "host selector 91 failing";
}

TEST_F(OnServer, UserCountFollowsArrivals) {
    EXPECT_EQ(callNamed("GetUserCount"), 0) << "a server starts with no users";
    host->event(kEventUserArrived);
    host->event(kEventUserArrived);
    EXPECT_EQ(callNamed("GetUserCount"), 2);
    host->event(kEventUserLeft);
    EXPECT_EQ(callNamed("GetUserCount"), 1);
    EXPECT_EQ(callNamed("ServerPluginPresent"), 1);
    EXPECT_EQ(callNamed("GetHostID"), 0x4C617468) << "a server answers its own identifier";
}

TEST_F(OnServer, AnswersTheThreeRequestsAndNothingElse) {
    // Three users make the count differ from the fixed 1 that answers the presence request, so the
    // two replies cannot be confused.
    for (int i = 0; i < 3; ++i) host->event(kEventUserArrived);
    const struct {
        const char* name;
        uint32_t code;
        int16_t subCode;
        const char* bytes;
    } cases[] = {
        {"SRVR US", kRequestServer, kSubCodeUsers, "00 00 00 03"},
        {"SRVR PF", kRequestServer, kSubCodePresent, "00 00 00 01"},
        {"GPID ID", kRequestHostId, kSubCodeId, "4C 61 74 68"},
        {"SRVR ID", kRequestServer, kSubCodeId, "none"},
        {"SRVR XX", kRequestServer, twoCC("XX"), "none"},
        {"GPID PF", kRequestHostId, kSubCodePresent, "none"},
        {"GPID US", kRequestHostId, kSubCodeUsers, "none"},
        {"ABCD PF", fourCC("ABCD"), kSubCodePresent, "none"},
        {"0 0", 0, 0, "none"},
        {"FFFFFFFF -1", 0xFFFFFFFF, -1, "none"},
    };
    // Code and sub-code must match as a pair: a known code with the other code's sub-code is
    // refused just like an unknown one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither 4 nor 0, so the size compared below must have been stored by the request.
        int32_t size = -7;
        EXPECT_EQ(answer(c.code, c.subCode, &size), c.bytes);
        EXPECT_EQ(size, std::strcmp(c.bytes, "none") ? 4 : 0) << "reply size";
    }
}

TEST_F(OnServer, IdentifierTravelsBigEndianAndFailureGivesNoReply) {
    // Identifiers -1 and 0 are ordinary answers. The handler judges success by the host's result
    // code, not by the value.
    const struct {
        int32_t identifier;
        const char* bytes;
    } cases[] = {
        {-1, "FF FF FF FF"},
        {0x01020304, "01 02 03 04"},
        {INT32_MIN, "80 00 00 00"},
        {0, "00 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        // Changed while the host is running: the plug-in asks for the identifier on each request
        // and keeps no earlier one.
        host->options().hostIdentifier = c.identifier;
        EXPECT_EQ(answer(kRequestHostId, kSubCodeId), c.bytes);
    }
    host->identifierFails = true;
    int32_t size = -7;
    EXPECT_EQ(answer(kRequestHostId, kSubCodeId, &size), "none");
    EXPECT_EQ(size, 0);
    // This handler sets a value as well as an error. The 5 must not be sent, because the result is
    // checked before a reply block is made.
    host->serve(kHostIdentifier, [](HostBlock& b) {
        b.result = -43;
        b.value272 = 5;
    });
    EXPECT_EQ(answer(kRequestHostId, kSubCodeId), "none") << "any error code of selector 91";
}

TEST_F(OnServer, ReplyBlockAllocationFailureGivesNoReply) {
    // The failure strikes the reply block's TbNewPtr in the first request; the second request
    // below succeeds without a reset.
    TbTestFailAllocation(1);
    int32_t size = -7;
    EXPECT_EQ(answer(kRequestServer, kSubCodeUsers, &size), "none");
    // The handler raises the size to 4 only after the block is allocated, so a failed allocation
    // leaves 0.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(answer(kRequestServer, kSubCodeUsers, &size), "00 00 00 00") << "the next request is answered";
}

// The 77 is not a possible answer to this event, so getting 0 shows that the handler ran and
// returned before reading the request.
TEST_F(OnServer, NullRequestIsIgnored) { EXPECT_EQ(host->event(kEventServerRequest, 77, nullptr), 0); }

// What kHostServerRequest hands back, and what the commands make of it.
TEST_F(OnClient, ReadsTheReplyHandleOrAnswersMinusOne) {
    using namespace std::string_literals;
    // A live Handle holding the reply bytes, a null Handle, or a nonzero value that is no live
    // Handle.
    enum ReplyKind { kBlock, kNone, kGarbage };
    struct HostAnswer {
        const char* name;
        int16_t result;
        ReplyKind kind;
        std::string reply;
        int32_t expected;
    };
    // A true reply of -1 and a failed query look alike here, since the commands pass no error
    // address. The longer reply 00 00 01 00 77 reads as 256: its fifth byte is ignored.
    const HostAnswer cases[] = {
        {"three", 0, kBlock, "\x00\x00\x00\x03"s, 3},
        {"minus one travels as FF FF FF FF", 0, kBlock, "\xFF\xFF\xFF\xFF"s, -1},
        {"big-endian", 0, kBlock, "\x12\x34\x56\x78"s, 0x12345678},
        {"longer reply: first four bytes", 0, kBlock, "\x00\x00\x01\x00\x77"s, 256},
        {"host error", -3, kBlock, "\x00\x00\x00\x03"s, -1},
        {"no reply Handle", 0, kNone, "", -1},
        {"reply shorter than four bytes", 0, kBlock, "\x00\x07"s, -1},
        {"reply Handle not a live block", 0, kGarbage, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handle reply = c.kind == kBlock ? makeHandle(c.reply) : nullptr;
        std::vector<HostBlock> seen;
        // The handler refers to locals of this iteration, so a new one is installed for each case.
        host->serve(kHostServerRequest, [&](HostBlock& b) {
            // Copied before the result and Handle are overwritten, so the record holds what the
            // plug-in asked.
            seen.push_back(b);
            b.result = c.result;
            b.handle = c.kind == kGarbage ? 0x12345670u : valueOf(reply);
        });
        for (const char* command : {"GetHostID", "ServerPluginPresent", "GetUserCount"}) {
            SCOPED_TRACE(command);
            EXPECT_EQ(callNamed(command), c.expected);
        }
        ASSERT_EQ(seen.size(), 3u);
        const struct {
            uint32_t code;
            int16_t subCode;
        } asked[] = {{kRequestHostId, kSubCodeId}, {kRequestServer, kSubCodePresent}, {kRequestServer, kSubCodeUsers}};
        // The expected requests stand in the same order as the command names in the loop above.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(seen[i].value272, kPluginNumber);
            EXPECT_EQ(static_cast<uint32_t>(seen[i].value280), asked[i].code);
            EXPECT_EQ(seen[i].value284, asked[i].subCode);
        }
        // One Handle has served all three commands by now; a query that disposed of it would have
        // broken the next one.
        if (reply) {
            EXPECT_TRUE(TbIsLiveHandle(valueOf(reply))) << "the reply Handle stays the host's";
        }
    }
    EXPECT_EQ(host->callCount(kHostIdentifier), 0) << "a client asks its server, not its own host";
}

// A host that answers nothing at all leaves the preset error.
TEST_F(OnClient, SilentHostIsAnError) {
    host->serve(kHostServerRequest, [](HostBlock&) {});
    EXPECT_EQ(callNamed("GetUserCount"), -1);
}

}  // namespace

namespace {

// The error address of serverQuery, called directly with a callback of the test's own.
struct Answer102 {
    int16_t result;
    // A raw number rather than a Handle, so that garbage values can be given too.
    uint32_t handle;
};
// Global because the callback is a plain function without a context argument; the test sets it
// before each query.
Answer102 next102;

void __stdcall answer102(int32_t selector, ::HostBlock* block) {
    // For another selector the block goes back unchanged, with whatever result the caller preset.
    if (selector != kHostServerRequest) return;
    block->result = next102.result;
    block->handle = next102.handle;
}

TEST(ServerQueryError, ReportsTheHostCodeOrMinusOne) {
    // This setting and the host callback outlive the test, so both are put back by hand at the
    // end.
    TbTestSetScramble(1);
    Handle reply = nullptr;
    // 0x2A in the last, least significant byte reads as 42.
    TbPtrToHandle("\x00\x00\x00\x2A", &reply, 4);
    uint32_t replyValue = valueOf(reply);
    // The second case offers a readable reply along with an error: the host's code wins and the
    // reply is not read.
    const struct {
        const char* name;
        Answer102 host;
        int32_t answer, error;
    } cases[] = {
        {"reply", {0, replyValue}, 42, 0},
        {"host error is sign-extended", {-32768, replyValue}, -1, -32768},
        {"host error -3", {-3, 0}, -1, -3},
        {"no reply Handle", {0, 0}, -1, -1},
        {"garbage reply Handle", {0, 0x00000101}, -1, -1},
    };
    setCallHost(answer102);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        next102 = c.host;
        // Not among the expected codes, so every query has to store its own, including the 0 of a
        // success.
        int32_t error = 12345;
        EXPECT_EQ(serverQuery(kRequestServer, kSubCodeUsers, &error), c.answer);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(serverQuery(kRequestServer, kSubCodeUsers, nullptr), c.answer) << "without an error address";
    }
    setCallHost(nullptr);
    // Starts as the success code, so the -1 below must have been written by the query.
    int32_t error = 0;
    EXPECT_EQ(serverQuery(kRequestServer, kSubCodeUsers, &error), -1);
    EXPECT_EQ(error, -1) << "no host at all";
    // serverQuery leaves the reply to its owner, which is the test here.
    TbDisposeHandle(reply);
    TbTestSetScramble(0);
}

}  // namespace

}  // namespace lathe
