// NewUUID: the text form of a new UUID, empty when Windows reports anything
// but success.
#include "system/new_uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "test_support/pascal_string.h"
#include "testing/system_fixture.h"

namespace lathe {

namespace {

// Checks NewUUID through the host call and storeNewUuid directly. The direct test passes small
// makers with fixed statuses, because the warning and the failure depend on the machine's network
// set-up and cannot be had at will from Windows.
class NewUuid : public testing::SystemTest {
protected:
    std::string newUuid(int16_t flag) {
        auto result = toolbox::testing::PascalString::filledWith(0xCC);
        callNamedInto("NewUUID", {&flag}, result.bytes);
        return result.str();
    }
};

TEST_F(NewUuid, GivesDistinctTextsInGroupsOf8_4_4_4_12) {
    const std::regex shape("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    std::set<std::string> seen;
    // 1 and 5 both ask for a random UUID, since any nonzero flag does; 0 comes twice to compare
    // two sequential ones.
    for (int16_t flag : {1, 5, 0, 0}) {
        SCOPED_TRACE(flag);
        std::string uuid = newUuid(flag);
        if (flag == 0 && uuid.empty()) continue;  // no network adapter: the local-only warning
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_TRUE(std::regex_match(uuid, shape)) << uuid;
        EXPECT_TRUE(seen.insert(uuid).second) << "repeated: " << uuid;
    }
    // A random UUID carries version 4, a sequential one version 1.
    EXPECT_EQ(newUuid(1)[14], '4');
    std::string sequential = newUuid(0);
    if (!sequential.empty()) {
        EXPECT_EQ(sequential[14], '1');
    }
}

// Fills in a usable UUID all the same, so an empty result shows that the status decides.
RPC_STATUS RPC_ENTRY localOnly(UUID* uuid) {
    UuidCreate(uuid);
    return RPC_S_UUID_LOCAL_ONLY;
}
RPC_STATUS RPC_ENTRY noAddress(UUID*) { return RPC_S_UUID_NO_ADDRESS; }
RPC_STATUS RPC_ENTRY fine(UUID* uuid) { return UuidCreate(uuid); }

TEST(StoreNewUuid, EmptyUnlessTheMakerSucceeds) {
    const struct {
        const char* name;
        UuidMaker make;
        size_t length;
    } cases[] = {
        {"success", fine, 36},
        {"local-only warning", localOnly, 0},
        {"no address", noAddress, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t out[256] = {77, 'x'};
        storeNewUuid(c.make, out);
        EXPECT_EQ(out[0], c.length);
    }
}

}  // namespace

}  // namespace lathe
