// Script variables in host storage: the layouts a plug-in reads, Handles
// that survive scramble mode, and allocation failures that lose nothing.
#include "script/variable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "script/error.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace {

using namespace harness::script;

// Each test is bracketed by a count of live blocks. Variables are locals of the test bodies, so
// their destructors have run before TearDown compares the counts, and a Handle left undisposed
// fails the test even when its own expectations pass.
class VariableTest : public ::testing::Test {
protected:
    void SetUp() override {
        TbTestSetScramble(1);
        live = TbTestLiveBlocks();
    }
    void TearDown() override {
        // Comes first because a test that ends early may leave a failure armed.
        TbTestFailAllocation(0);
        EXPECT_EQ(TbTestCheckHeap(), 0) << "guard bytes damaged";
        EXPECT_EQ(TbTestLiveBlocks(), live) << "a variable leaked a block";
        TbTestSetScramble(0);
    }
    int32_t live = 0;
};

TEST_F(VariableTest, TextIsALengthAndAHandle) {
    Variable v("$t", VarKind::Text);
    v.set(Value::ofText("hello"));
    auto* t = static_cast<TextParam*>(v.address());
    EXPECT_EQ(t->length, 5);
    // An ASSERT, since the next line reads five bytes through the Handle and must not run on a
    // shorter block. The size is exactly the text's length, with no terminator.
    ASSERT_EQ(TbGetHandleSize(t->text), 5);
    EXPECT_EQ(std::string(*t->text, 5), "hello");
}

TEST_F(VariableTest, StringIsAPascalStringCutToItsWidth) {
    Variable v("$s", VarKind::String, 4);
    v.set(Value::ofText("abcdef"));
    auto* s = static_cast<uint8_t*>(v.address());
    EXPECT_EQ(s[0], 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), 4), "abcd");
}

TEST_F(VariableTest, ArraysAreLaidOutAsTheHostLaysThemOut) {
    const struct {
        ArrayKind kind;
        int width;
        int32_t header;
        int32_t element;
    } cases[] = {
        {ArrayKind::Integer, 255, 0, 2}, {ArrayKind::Longint, 255, 0, 4}, {ArrayKind::Real, 255, 0, 8},
        {ArrayKind::Text, 255, 0, 6},    {ArrayKind::String, 10, 2, 12},  // w = 11, d rounded up to even
        {ArrayKind::String, 11, 2, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(arrayKindName(c.kind) + std::string(" width ") + std::to_string(c.width));
        Variable v("$a", c.kind, 3, c.width);
        auto* a = static_cast<ArrayParam*>(v.address());
        EXPECT_EQ(a->kind, static_cast<uint8_t>(c.kind));
        EXPECT_EQ(a->count, 3);
        EXPECT_EQ(TbGetHandleSize(a->data), c.header + 4 * c.element) << "elements 0 to 3";
        if (c.kind == ArrayKind::String) {
            int16_t w;
            std::memcpy(&w, *a->data, 2);
            EXPECT_EQ(w, c.width + 1);
        }
    }
}

TEST_F(VariableTest, ArrayElementsSitWhereThePlugInReadsThem) {
    Variable longs("$l", ArrayKind::Longint, 2);
    longs.setElement(2, Value::ofLongint(-7));
    auto* a = static_cast<ArrayParam*>(longs.address());
    int32_t n;
    std::memcpy(&n, *a->data + 8, 4);
    EXPECT_EQ(n, -7);

    Variable strings("$s", ArrayKind::String, 2, 3);
    strings.setElement(1, Value::ofText("xyz!"));
    a = static_cast<ArrayParam*>(strings.address());
    EXPECT_EQ(std::string(*a->data + kStringArrayWidthSize + 4, 4), std::string("\x03xyz", 4))
        << "element 1 at 2 + d, cut to 3";

    Variable texts("$t", ArrayKind::Text, 2);
    texts.setElement(2, Value::ofText("ab"));
    texts.setElement(1, Value::ofText(""));
    a = static_cast<ArrayParam*>(texts.address());
    TextElement first, second;
    std::memcpy(&first, *a->data + sizeof first, sizeof first);
    std::memcpy(&second, *a->data + 2 * sizeof second, sizeof second);
    EXPECT_EQ(second.length, 2);
    EXPECT_EQ(handleBytes(second.text), "ab");
    EXPECT_EQ(first.text, 0u) << "an empty text element has no Handle";
    EXPECT_EQ(texts.element(2).bytes, "ab");
}

TEST_F(VariableTest, ResizingATextArrayDisposesOfTheElementsItDrops) {
    Variable texts("$t", ArrayKind::Text, 3);
    for (int i = 0; i <= 3; ++i) texts.setElement(i, Value::ofText("element " + std::to_string(i)));
    // Drops elements 2 and 3, which own Handles by now. Their disposal is checked only by the
    // block count in TearDown.
    texts.resize(1);
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.element(1).bytes, "element 1");
    // Growing again must not bring the old "element 2" back.
    texts.resize(2);
    EXPECT_EQ(texts.element(2).bytes, "") << "a new element is empty";
}

TEST_F(VariableTest, AllocationFailuresLoseNothing) {
    Variable t("$t", VarKind::Text);
    t.set(Value::ofText("kept"));
    Variable a("$a", ArrayKind::Text, 1);
    a.setElement(1, Value::ofText("kept"));
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"a text grows", [&] { t.set(Value::ofText(std::string(1000, 'x'))); }},
        {"a text element is made", [&] { a.setElement(0, Value::ofText("new")); }},
        {"an array grows", [&] { a.resize(100); }},
        {"a text variable is made", [&] { Variable("$n", VarKind::Text); }},
        {"an array is made", [&] { Variable("$n", ArrayKind::Longint, 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TbTestFailAllocation(1);
        EXPECT_THROW(c.act(), ScriptError);
        TbTestFailAllocation(0);
        EXPECT_EQ(t.get().bytes, "kept");
        EXPECT_EQ(a.element(1).bytes, "kept");
        EXPECT_EQ(a.count(), 1);
    }
}

}  // namespace
