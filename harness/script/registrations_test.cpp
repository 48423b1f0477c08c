// Users learn the dialect from docs/scripts.md: every built-in and directive
// registered must be named there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "script/registry.h"

namespace {

TEST(Registrations, EveryBuiltinAndDirectiveIsInTheGuide) {
    const std::string guide = std::string(LATHE_SOURCE_DIR) + "/docs/scripts.md";
    std::ifstream in(guide, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << guide;
    std::stringstream text;
    text << in.rdbuf();
    harness::script::Registry registry;
    harness::script::registerAll(registry);
    ASSERT_FALSE(registry.names().empty());
    for (const auto& name : registry.names())
        EXPECT_NE(text.str().find(name), std::string::npos) << name << " is not described in docs/scripts.md";
}

}  // namespace
