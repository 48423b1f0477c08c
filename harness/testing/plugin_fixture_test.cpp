// The fixture's check after each command call: a command that leaves a Handle
// locked or unlocked, or another port current, fails the test that called it.
// The faults are made by the host's own service, which runs inside the call.
#include "testing/plugin_fixture.h"

#include <gtest/gtest-spi.h>

#include <functional>

#include "toolbox/offscreen.h"

namespace harness {
namespace {

class CallCheck : public PluginTest {
protected:
    // The failures that GetHostFlag reports when the host's answer to it
    // also does `fault`.
    std::vector<std::string> failuresOf(const std::function<void()>& fault) {
        host->serve(kHostGetFlag, [fault](HostBlock& b) {
            b.value272 = 0;
            fault();
        });
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            callNamed("GetHostFlag");
        }
        std::vector<std::string> messages;
        for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
        return messages;
    }
};

TEST_F(CallCheck, AHandleLeftLockedOrUnlockedOrAnotherPortFailsTheCall) {
    Handle unlocked = makeHandle("ZQpb....");
    Handle locked = makeHandle("FILE....");
    TbLockHandle(locked);
    GrafPtr start, other = nullptr;
    TbGetPort(&start);
    Rect bounds{0, 0, 4, 4};
    ASSERT_EQ(TbNewGWorld(&other, 32, &bounds, 0), 0);
    const struct {
        const char* name;
        std::function<void()> fault;
        const char* message;  // empty: no failure
    } cases[] = {
        {"nothing changed", [] {}, ""},
        {"a Handle locked and unlocked again",
         [&] {
             TbLockHandle(unlocked);
             TbUnlockHandle(unlocked);
         },
         ""},
        {"a new Handle left locked", [this] { TbLockHandle(makeHandle("new")); }, ""},
        {"a Handle left locked", [&] { TbLockHandle(unlocked); },
         " (5A 51 70 62 2E 2E 2E 2E) locked; it was unlocked before"},
        {"a Handle left unlocked", [&] { TbUnlockHandle(locked); },
         " (46 49 4C 45 2E 2E 2E 2E) unlocked; it was locked before"},
        {"another port left current", [&] { TbSetPort(other); }, "did not make the port current again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> failures = failuresOf(c.fault);
        if (*c.message == 0) {
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_NE(failures[0].find(c.message), std::string::npos) << failures[0];
        }
        // Undo the fault for the next case.
        TbUnlockHandle(unlocked);
        TbLockHandle(locked);
        if (start) TbSetPort(start);
    }
    TbDisposeGWorld(other);  // no longer current, if it still was
}

}  // namespace
}  // namespace harness
