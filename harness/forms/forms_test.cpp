// Forms in the stand-in host: the update bracket drives what an area's
// drawing reaches, and events carry the window's coordinates, through the
// echo plug-in's area (command 11), which paints its rectangle red at updates.
#include "forms/forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stand_in/stand_in_host.h"
#include "toolbox/events.h"
#include "toolbox/testing.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;

class Forms : public ::testing::Test {
protected:
    void SetUp() override {
        harness::HostOptions o;
        o.pluginPath = harness::programDirectory() + "echo\\Lathe.4DX";
        host = std::make_unique<harness::Host>(o);
        std::string error;
        ASSERT_TRUE(host->load(&error)) << error;
        host->startUp();
        harness::FormOptions f;
        f.title = "form";
        f.command = 11;
        f.bounds = Rect{100, 100, 140, 160};
        f.area = Rect{0, 0, 40, 60};
        form = host->forms.open(f);
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override { host->forms.closeAll(); }

    uint32_t pixel(int x, int y) { return TbTestPortPixel(form->window, x, y); }
    // Runs `draw` with the form's window as the current port, as a host's own drawing does.
    template <typename Draw>
    void inWindow(Draw draw) {
        GrafPtr saved;
        TbGetPort(&saved);
        TbSetPort(form->window);
        draw();
        TbSetPort(saved);
    }

    std::unique_ptr<harness::Host> host;
    harness::Form* form = nullptr;
};

TEST_F(Forms, UpdatesRedrawOnlyWhatWasInvalidated) {
    host->forms.updates();
    EXPECT_EQ(pixel(0, 0), kRed) << "a new window is owed an update of its whole content";
    EXPECT_EQ(pixel(59, 39), kRed);
    inWindow([&] {
        TbEraseRect(&form->area);
        Rect dirty{10, 20, 12, 25};
        TbInvalRect(&dirty);
    });
    host->forms.idle();
    EXPECT_EQ(pixel(20, 10), kRed) << "the invalidated part is redrawn";
    EXPECT_EQ(pixel(24, 11), kRed);
    EXPECT_EQ(pixel(25, 11), kWhite) << "the rest is left as it was";
    EXPECT_EQ(pixel(20, 12), kWhite);
    host->forms.updates();
    EXPECT_EQ(pixel(0, 0), kWhite) << "no update is owed once one has been sent";
}

TEST_F(Forms, UpdatesDrawTheFormsBackgroundFirst) {
    host->forms.updates();
    form->area = Rect{0, 0, 4, 60};  // the area no longer reaches the spot
    inWindow([] {
        Rect spot{5, 5, 7, 7};
        TbForeColor(kBlackColor);
        TbPaintRect(&spot);
        TbBackColor(kBlackColor);  // left so by whoever drew last
        Rect dirty{2, 5, 7, 7};
        TbInvalRect(&dirty);
    });
    host->forms.updates();
    EXPECT_EQ(pixel(5, 5), kWhite) << "the form's white background, whatever the port's colour";
    EXPECT_EQ(pixel(6, 6), kWhite);
    EXPECT_EQ(pixel(5, 2), kRed) << "the area draws over it";
    EXPECT_EQ(pixel(5, 7), kRed) << "outside the update nothing is erased";
}

TEST_F(Forms, EventsComeWithTheWindowCurrentAndItsCoordinates) {
    WindowPtr other = host->desktop.openWindow({});
    ASSERT_NE(other, nullptr);
    TbSetPort(other);
    AreaEvent e{};
    e.what = kMouseDown;
    e.where = 30 << 16 | 7;  // h 30, v 7
    host->forms.send(*form, e);
    EXPECT_EQ(e.message, 30 * 1000 + 7);
    GrafPtr port;
    TbGetPort(&port);
    EXPECT_EQ(port, other) << "the host's port is restored after the event";
    host->desktop.closeAll();
}

// An area's method may close its own form during one of its events (a click
// whose method closes the form and opens the next): the form is closed at
// once, its area disposed of, and it stays whole until the event that was
// being sent returns, then goes.
TEST_F(Forms, AFormClosedDuringItsOwnEventLastsUntilTheEventReturns) {
    auto alive = std::make_shared<uint32_t>(0);  // the closing form's variable; lives as long as the form
    std::weak_ptr<uint32_t> closing = alive;
    harness::FormOptions o;
    o.command = 11;
    o.area = Rect{0, 0, 40, 60};
    o.variable = [alive] { return alive.get(); };
    harness::Form* first = host->forms.open(o);
    ASSERT_NE(first, nullptr);
    alive.reset();
    o.variable = nullptr;  // the form holds the only copy
    WindowPtr firstWindow = first->window;

    std::vector<std::string> seen;  // each event as it returns, and whether the closing form was still whole
    host->afterPluginEvent = [&](const std::string& entry) {
        seen.push_back(entry.substr(entry.rfind(' ') + 1) + (closing.expired() ? " gone" : ""));
    };
    harness::Form* next = nullptr;
    bool inClick = false;
    host->aroundCall = [&](int32_t, const std::function<int32_t()>& call) {
        int32_t answer = call();
        if (!inClick) return answer;
        inClick = false;
        host->forms.close(first);  // what the click's method does before it returns
        EXPECT_EQ(host->forms.find(firstWindow), nullptr) << "a closed form is not found";
        next = host->forms.open(o);
        return answer;
    };
    AreaEvent click{};
    click.what = kMouseDown;
    click.where = 30 << 16 | 7;
    inClick = true;
    host->forms.send(*first, click);
    EXPECT_EQ(click.message, 30 * 1000 + 7) << "the click's answer, from a form closed meanwhile";
    EXPECT_EQ(seen, (std::vector<std::string>{"17", "16", "1"}))
        << "the area was disposed of within the click, and the form stayed whole until the click returned";
    EXPECT_TRUE(closing.expired()) << "the closed form goes once the click has returned";
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(host->forms.find(next->window), next);
    EXPECT_EQ(host->forms.all().size(), 2u) << "the set-up's form and the one opened in the click";
    host->afterPluginEvent = nullptr;
    host->aroundCall = nullptr;
}

}  // namespace
