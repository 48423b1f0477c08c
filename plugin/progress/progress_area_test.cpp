// The progress area in a form of the stand-in host: its object and commands,
// its events and buttons, and its drawing checked on the window's pixels
// against expectations computed from the layout and the font's metrics.
#include <cstring>
#include <functional>
#include <string>

#include "lathe/result_codes.h"
#include "progress/progress_area.h"
#include "progress/progress_drawing.h"
#include "test_support/temp_folder.h"
#include "test_support/pascal_string.h"
#include "testing/plugin_fixture.h"
#include "testing/text_argument.h"
#include "toolbox/offscreen.h"
#include "toolbox/resources.h"

namespace lathe {

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::PascalString;
using toolbox::testing::valueOf;

using namespace progress_layout;

// The length is current * 296 / total rounded down, at most 296, and -1 for no bar. For 75000000
// of 100000000 the product is 22200000000, which 32 bits would cut off before the division gives
// 222.
TEST(BarLength, IsUnsignedCappedAndWithoutOverflow) {
    const struct {
        int32_t mode;
        uint32_t current, total;
        int32_t length;
    } cases[] = {
        {-1, 5, 10, -1},
        {1, 5, 0, 0},
        {1, 0, 296, 0},
        {1, 148, 296, 148},
        {1, 150, 100, 296},                // past the total: a full bar
        {1, 75000000, 100000000, 222},     // the product needs more than 32 bits
        {1, 0xFFFFFFFF, 0xFFFFFFFF, 296},  // unsigned
        {1, 0x80000000, 0xFFFFFFFF, 148},
        {0, 1, 2, 148},  // a host mode other than -1 is a bar
    };
    // The trace names the pair, as the expectation's own message would show only the two lengths.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.total));
        EXPECT_EQ(barLengthOf(c.mode, c.current, c.total), c.length);
    }
}

// The quick test of command 37 against the rule itself, on both sides of
// every boundary that matters.
TEST(barLengthIs, AgreesWithTheRule) {
    // The totals include 0 (no bar), values below, at and just above the 296 pixels, where one
    // step of current moves the bar by several pixels, one or less, and the largest signed and
    // unsigned values.
    const uint32_t totals[] = {0, 1, 3, 100, 296, 297, 1000, 296000, 100000000, 0x7FFFFFFF, 0xFFFFFFFF};
    std::vector<uint32_t> currents = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    // The bar gains a pixel near total * k / 296, so each such point is tried with its neighbours
    // on both sides. The cast wraps on purpose at the ends: a total of 0 with d = -1 gives
    // 0xFFFFFFFF, which is a valid current too.
    for (uint32_t total : totals)
        for (uint32_t k : {1u, 2u, 74u, 148u, 295u, 296u})
            for (int32_t d : {-1, 0, 1}) currents.push_back(static_cast<uint32_t>(uint64_t(total) * k / 296 + d));
    for (uint32_t total : totals)
        for (uint32_t current : currents) {
            // A total of 0 means no bar, as in setValue, so the rule is asked with the mode that
            // gives kNoBar.
            int32_t rule = barLengthOf(total ? 1 : kNoBar, current, total);
            // For each pair the right length must be accepted and its neighbours refused. The
            // fixed values check that lengths outside the bar's range are refused without
            // overflowing.
            for (int32_t length :
                 {rule - 1, rule, rule + 1, kNoBar, 0, kBarInside, kBarInside + 1, INT32_MIN, INT32_MAX})
                ASSERT_EQ(barLengthIs(length, current, total), length == rule)
                    << length << " pixels for " << current << " of " << total;
        }
}

class ProgressAreaTest : public harness::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The clock is set before the form opens, because creation takes its start tick from it;
        // the tests count their ticks from 1000000.
        TbTestSetManualClock(1, 1000000);
        form = openForm();
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->ownVariable, 0u) << "creation answered " << form->lastAnswer;
    }
    // The forms close while the host and the plug-in still exist, since disposing of an area runs
    // through both. The base class comes last.
    void TearDown() override {
        host->forms.closeAll();
        TbTestSetManualClock(0, 0);
        PluginTest::TearDown();
    }

    // The default time field of -1 is what creation asks for; with another value the form still
    // opens but its variable stays 0. The bounds give a window 200 high and 320 wide, the size the
    // pixel checks use.
    harness::Form* openForm(int32_t timeField = -1) {
        harness::FormOptions o;
        o.title = "Progress";
        o.command = 33;
        o.bounds = Rect{100, 100, 300, 420};
        o.timeField = timeField;
        return host->forms.open(o);
    }
    // The Handle is followed anew at each call, because the block may move whenever memory is
    // allocated. Do not keep the reference across a command or an event.
    ProgressArea& area() { return *reinterpret_cast<ProgressArea*>(*handleOf(form->ownVariable)); }
    // A progress command on the form's area, with the arguments after it.
    int32_t command(const char* name, std::vector<void*> more = {}) {
        // The commands take the address of the form's variable as their first argument and read
        // the Handle's value through it.
        std::vector<void*> args{&form->ownVariable};
        args.insert(args.end(), more.begin(), more.end());
        return callNamed(name, args);
    }
    // The arguments go by address; those of the parameters here are good until the call returns.
    int32_t setValue(uint32_t current, uint32_t total) { return command("ProgressSetValue", {&current, &total}); }
    int32_t setButtons(int16_t flags) { return command("ProgressSetButtons", {&flags}); }
    int32_t setProcess(int32_t n) { return command("ProgressSetProcess", {&n}); }
    // ProgressSetTitle or ProgressSetMessage.
    int32_t setString(const char* name, const std::string& s) {
        PascalString p(s);
        return command(name, {p.bytes});
    }
    // The text, the string and the record around the note live only for this call, which is enough
    // because the area copies both.
    int32_t setDetails(const std::string& detail, Handle note) {
        PascalString p(detail);
        TextParam t = harness::testing::textOver(note);
        return command("ProgressSetDetails", {p.bytes, &t});
    }
    void advance(uint32_t ticks) { TbTestAdvanceTicks(ticks); }
    // Presses five pixels in from the button's top left corner. With inside false the mouse is
    // released off the button, so the tracking ends without a hit.
    bool click(const Rect& button, bool inside = true) {
        return host->forms.click(*form, Point{int16_t(button.top + 5), int16_t(button.left + 5)}, inside);
    }
    // The order is Pause, Stop, Continue: "AAD" means that the first two can be clicked and
    // Continue cannot. Any highlight other than the dimmed one counts as active.
    std::string buttons() {  // "P S C": A active, D dimmed
        std::string s;
        for (ControlHandle c : {area().pauseButton, area().stopButton, area().continueButton})
            s += TbGetControlHilite(c) == kControlDimmed ? 'D' : 'A';
        return s;
    }
    // The region belongs to the caller, who must dispose of it.
    RgnHandle update() {
        RgnHandle r = TbNewRgn();
        TbGetWindowUpdateRgn(form->window, r);
        return r;
    }
    // Looks at one point just inside the row's corner. Invalidations add up until an update, so a
    // test that expects a row to be clean has to run host->forms.updates() first.
    bool invalidated(const Rect& row) {
        RgnHandle r = update();
        Point p{static_cast<int16_t>(row.top + 1), static_cast<int16_t>(row.left + 1)};
        bool in = TbPtInRgn(p, r);
        TbDisposeRgn(r);
        return in;
    }
    // Invalidates the whole window first, so that the update draws everything and not just the
    // rows that changed.
    void redraw() {
        TbSetPort(form->window);
        Rect all{0, 0, 200, 320};
        TbInvalRect(&all);
        host->forms.updates();
    }
    uint32_t pixel(int x, int y) { return TbTestPortPixel(form->window, x, y); }
    static constexpr uint32_t kGrey = 0xF7F7F7;

    harness::Form* form = nullptr;
};

TEST_F(ProgressAreaTest, CreationMakesTheObjectAndItsDimmedButtons) {
    const ProgressArea& a = area();
    // The signature is spelled out as a number here, so that a change of the constant is noticed;
    // other tests build their false objects from the same value.
    EXPECT_EQ(a.signature, 0x5A517062u);
    EXPECT_EQ(a.window, form->window);
    EXPECT_EQ(a.hostMode, -1);
    EXPECT_EQ(a.barLength, -1);
    EXPECT_EQ(a.remainingTicks, -1);
    EXPECT_EQ(a.stopEnabled, 1);
    EXPECT_EQ(a.textFont, 1);
    EXPECT_EQ(a.textSize, 9);
    // The manual clock has not moved since SetUp, so the start is exactly its first value.
    EXPECT_EQ(a.startTick, 1000000u);
    EXPECT_EQ(buttons(), "DDD");
    const char* labels[] = {"Pause", "Stop", "Continue"};
    int i = 0;
    for (ControlHandle c : {a.pauseButton, a.stopButton, a.continueButton}) {
        const ControlRecord& r = *reinterpret_cast<ControlRecord*>(*c);
        EXPECT_EQ(r.contrlVis, 255);
        // A control's title is a Pascal string: the length is in byte 0 and the characters follow
        // it.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.contrlTitle + 1), r.contrlTitle[0]), labels[i++]);
    }
    // Both start as the opposite of what is expected, so the checks fail if the call does not fill
    // them in.
    uint8_t hilited = 0, closeBox = 1;
    TbTestWindowFrame(form->window, &hilited, &closeBox);
    EXPECT_EQ(closeBox, 0) << "the frame is redrawn without its close box";
    EXPECT_EQ(hilited, 1);
}

// The buttons' labels: items 1 to 3 of string list 16666 in the plug-in's
// resource file in use; all three from the current file when the list is
// not in that one; empty when neither has it or the list is shorter.
TEST_F(ProgressAreaTest, ButtonLabelsComeFromTheFileInUseOrTheCurrentOne) {
    // Labels are read once, at creation, so the fixture's form is of no use here; each case opens
    // its own.
    host->forms.closeAll();
    toolbox::testing::TempFolder folder;
    // Makes a resource file, with the list added when one is given, and leaves it open. Opening
    // and adding change the current file, which is why every case below sets the current file
    // itself.
    auto open = [&](const std::string& name, const std::string& list) {
        std::string path = folder.file(name);
        TbCreateResFile(path.c_str());
        int16_t ref = TbOpenResFile(path.c_str(), kResReadWritePermission);
        EXPECT_GT(ref, 0) << name;
        if (!list.empty()) {
            Handle h = nullptr;
            TbPtrToHandle(list.data(), &h, static_cast<int32_t>(list.size()));
            TbUseResFile(ref);
            TbAddResource(h, fourCC("STR#"), 16666, nullptr);
            EXPECT_EQ(TbResError(), 0) << name;
        }
        return ref;
    };
    // Taken before the files are opened, as opening one makes it current.
    int16_t saved = TbCurResFile();
    int16_t none = open("none.rsrc", "");
    // The list starts with a two-byte count, then Pascal strings: 2 + 5 + 5 + 3 = 15 bytes. The
    // size must be given, because the first byte is zero and would end the string at once.
    int16_t three = open("three.rsrc", std::string("\x00\x03\x04"
                                                   "Halt\x04"
                                                   "Quit\x02"
                                                   "Go",
                                                   15));
    int16_t one = open("one.rsrc", std::string("\x00\x01\x04"
                                               "Only",
                                               7));
    // The second case shows that the files are not mixed: once item 1 is found in the file in use,
    // items 2 and 3 are looked for there too and stay empty, although the current file has all
    // three.
    const struct {
        const char* what;
        int16_t inUse, current;
        const char* labels;
    } cases[] = {
        {"not in the file in use", none, three, "Halt|Quit|Go"},
        {"a list of one item in the file in use", one, three, "Only||"},
        {"in neither file", none, none, "||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t file = c.inUse;
        callNamed("SetResourceFile", {&file});
        TbUseResFile(c.current);
        form = openForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->lastAnswer, 0);
        ASSERT_NE(form->ownVariable, 0u);
        EXPECT_EQ(TbCurResFile(), c.current) << "the current file stays current";
        std::string labels;
        for (ControlHandle b : {area().pauseButton, area().stopButton, area().continueButton}) {
            const ControlRecord& r = *reinterpret_cast<ControlRecord*>(*b);
            // A bar goes before every label but Pause's, even when the labels so far are empty, so
            // three empty labels read "||".
            labels += (labels.empty() && b == area().pauseButton ? "" : "|") +
                      std::string(reinterpret_cast<const char*>(r.contrlTitle + 1), r.contrlTitle[0]);
        }
        EXPECT_EQ(labels, c.labels);
        host->forms.closeAll();
    }
    // The choice still names one of the test's files, so it is changed before they are closed.
    int32_t own = 0;
    callNamed("SetResourceFile", {&own});
    for (int16_t f : {one, three, none}) TbCloseResFile(f);
    TbUseResFile(saved);
    form = openForm();
    ASSERT_NE(form, nullptr);
}

// The plug-in keeps every live area in a list of kMaxLentObjects places; an
// area beyond it is one there is no room for.
TEST_F(ProgressAreaTest, CreationBeyondTheListOfLiveAreasMakesNoArea) {
    // The areas are made by calling the procedure directly in one window of the test's own, with
    // no form for each.
    Rect bounds = harness::FormOptions().bounds;
    WindowPtr w = TbNewWindow(&bounds, reinterpret_cast<const uint8_t*>("\0"), 1, 0, kInFrontOfAll, 1, 0);
    ASSERT_NE(w, nullptr);
    TbSetPort(w);
    TbTestSetScramble(0);  // hundreds of areas: moving each at every allocation only takes time
    Rect r{0, 0, 200, 320};
    int32_t unused = 0;
    std::vector<uint32_t> areas;
    for (;;) {
        uint32_t variable = 0;
        // Event 16 creates an area and 17 disposes of it; the -1 is the time field that creation
        // requires.
        AreaEvent e{16, 0, -1, 0};
        ASSERT_EQ(call(33, {&e, &r, &unused, &variable}, 7), 0);
        // With the list full, creation still answers 0 but leaves the variable at 0, so the
        // variable and not the answer ends the loop.
        if (!variable) break;
        areas.push_back(variable);
        // Ends the test if the limit does not hold; the loop would otherwise go on until memory
        // ran out.
        ASSERT_LE(areas.size(), size_t(kMaxLentObjects));
    }
    EXPECT_EQ(areas.size(), size_t(kMaxLentObjects - 1)) << "the fixture's area takes the first place";
    for (uint32_t& variable : areas) {
        AreaEvent end{17, 0, 0, 0};
        call(33, {&end, &r, &unused, &variable}, 0);
        EXPECT_EQ(variable, 0u);
    }
    // One more creation after the disposals shows that disposing gives the place back, not just
    // the memory.
    uint32_t variable = 0;
    AreaEvent e{16, 0, -1, 0};
    EXPECT_EQ(call(33, {&e, &r, &unused, &variable}, 7), 0);
    EXPECT_NE(variable, 0u) << "the places are free again";
    AreaEvent end{17, 0, 0, 0};
    call(33, {&end, &r, &unused, &variable}, 0);
    TbTestSetScramble(1);
    TbDisposeWindow(w);
    // The port was the window just disposed of, so it is set to one that still exists.
    TbSetPort(form->window);
}

// A command that resizes or disposes of the Handle a variable holds treats
// a live area's value as no Handle: the area stays whole.
TEST_F(ProgressAreaTest, CommandsOnHandlesLeaveALiveAreaAlone) {
    setValue(5, 10);
    // The callback runs for each command that takes a Handle, after that command was given the
    // area's value.
    callHandleTakers(form->ownVariable, [&](const std::string& command) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(TbIsLiveHandle(form->ownVariable));
        // 414 bytes is the whole object; a command that had resized the Handle would show here
        // even if the signature were intact.
        EXPECT_EQ(TbGetHandleSize(handleOf(form->ownVariable)), 414);
        EXPECT_EQ(area().signature, kProgressSignature);
        EXPECT_EQ(area().current, 5u);
        // A further value shows that the area still works and is not merely unchanged in memory.
        EXPECT_EQ(setValue(6, 10), 0);
        EXPECT_EQ(area().current, 6u);
        // Puts back the 5 that the check above expects when the callback runs for the next
        // command.
        setValue(5, 10);
    });
}

TEST_F(ProgressAreaTest, CreationWithAnotherTimeFieldIsRefused) {
    // Opening succeeds for the form even though the area is refused; only the answer and the
    // variable tell of the refusal.
    harness::Form* other = openForm(0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->lastAnswer, kNoGlobals);
    EXPECT_EQ(other->ownVariable, 0u);
}

TEST_F(ProgressAreaTest, CommandsRefuseWhatIsNoArea) {
    // A block of an area's size that begins with the complement of the signature, which is what
    // disposal writes over it.
    Handle disposed = makeHandle(std::string(414, '\0'));
    uint32_t complement = 0xA5AE8F9D;
    std::memcpy(*disposed, &complement, 4);
    // This block has the right size but another signature, and the next one the right signature in
    // memory order but only four bytes. Size and signature thus each have to be checked.
    Handle foreign = makeHandle("ELIF" + std::string(410, '\0'));
    Handle small = makeHandle("bpQZ");
    const struct {
        const char* what;
        uint32_t value;
    } values[] = {
        {"0", 0},
        {"an odd value", form->ownVariable + 1},
        {"a disposed area", valueOf(disposed)},
        {"another plug-in's object", valueOf(foreign)},
        {"a block too small for an area", valueOf(small)},
        {"garbage", 0x12345678},
    };
    PascalString text("x");
    Handle note = makeHandle("note");
    TextParam t = harness::testing::textOver(note);
    // The other arguments are all valid, so a refusal can come only from the first one.
    int32_t n = 1;
    const struct {
        const char* name;
        bool string;
    } commands[] = {
        {"ProgressSetProcess", false}, {"ProgressSetButtons", false},    {"ProgressSetValue", false},
        {"ProgressSetTitle", true},    {"ProgressSetMessage", true},     {"ProgressSetDetails", true},
        {"ProgressStop", false},       {"ProgressStopRequested", false}, {"ProgressGetWindow", false},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.what);
        for (const auto& c : commands) {
            // Each command gets a copy, so that a write to the variable is seen and does not spoil
            // the following commands.
            uint32_t variable = v.value;
            EXPECT_EQ(callNamed(c.name, {&variable, c.string ? static_cast<void*>(text.bytes) : &n, &t}), kBadParameter)
                << c.name;
            EXPECT_EQ(variable, v.value);
        }
    }
}

// A form's variable that a method wrote over gets no events: no object of
// another kind is read, drawn, answered in or disposed of, whatever it holds.
TEST_F(ProgressAreaTest, EventsLeaveAloneWhatIsNoArea) {
    // The same false objects as in the command test, here put into a form's variable, where
    // disposal is tried as well.
    std::string disposedBytes(414, '\0');
    const uint32_t complement = 0xA5AE8F9D;
    std::memcpy(&disposedBytes[0], &complement, 4);
    const struct {
        const char* what;
        std::string bytes;
    } objects[] = {
        {"a disposed area", disposedBytes},
        {"another plug-in's object", "ELIF" + std::string(410, '\0')},
        {"a block too small for an area", "bpQZ"},
    };
    std::vector<std::pair<std::string, uint32_t>> values = {{"an odd value", form->ownVariable + 1},
                                                            {"garbage", 0x12345678},
                                                            {"the plug-in's globals", host->dataHandle()}};
    for (const auto& o : objects) values.push_back({o.what, valueOf(makeHandle(o.bytes))});
    // Every name is found as a method, so an event 21 that got past the check would run it and be
    // counted.
    host->methods.find = [](const std::string&) { return 7; };
    int runs = 0;
    host->methods.run = [&](int32_t, const std::vector<ValueRecord>&) { ++runs; };
    harness::Form* other = openForm();
    ASSERT_NE(other, nullptr);
    // The real area's value is kept, because the loop writes over the variable; it is put back at
    // the end so that closing the form can dispose of the area.
    const uint32_t area = other->ownVariable;
    for (const auto& v : values) {
        SCOPED_TRACE(v.first);
        Handle h = handleOf(v.second);
        // The bytes are compared only where the value is a live Handle other than the plug-in's
        // globals; an odd or made-up value must not be followed at all.
        bool handle = TbIsLiveHandle(v.second) && v.second != host->dataHandle();
        std::string before = handle ? bytesOf(h) : std::string();
        // Idle, mouse-down, update, the two numbered events and one that areas do not handle;
        // disposal comes last, because it would destroy the object if it were let through.
        for (int16_t what : {int16_t(0), int16_t(1), int16_t(6), int16_t(20), int16_t(21), int16_t(5), int16_t(17)}) {
            other->ownVariable = v.second;
            // The vertical position is in the low half and the horizontal one in the high half, as
            // click takes them apart; the point lies in the Pause button.
            AreaEvent e{what, 0, 0,
                        static_cast<int32_t>(uint32_t(kPauseButton.left + 5) << 16 | (kPauseButton.top + 5))};
            EXPECT_EQ(host->forms.send(*other, e), 0) << "event " << what;
            // A live area would answer event 20 with 101 and event 5 with 112, so a message still
            // at 0 shows that the event was dropped.
            EXPECT_EQ(e.message, 0) << "event " << what << " is not answered";
            EXPECT_EQ(other->ownVariable, v.second) << "event " << what;
            if (handle) {
                ASSERT_TRUE(TbIsLiveHandle(v.second)) << "event " << what << " disposed of it";
                EXPECT_EQ(bytesOf(h), before) << "event " << what;
            }
        }
    }
    EXPECT_EQ(runs, 0) << "\"PB_Activated\" is not run for what is no area";
    other->ownVariable = area;
    // The method set above refers to a local counter, so it is removed before the counter goes out
    // of scope.
    host->methods = {};
}

// Command 37: the bar, the clock and the estimate.
TEST_F(ProgressAreaTest, SetValueMovesTheBarClockAndEstimate) {
    // The length goes from -1 (no bar) to 0, which counts as a change, so even this first value
    // starts the clock.
    EXPECT_EQ(setValue(0, 296), 0);
    EXPECT_EQ(area().barLength, 0) << "the first value after creation";
    EXPECT_EQ(area().startTick, 1000000u);
    advance(600);
    // The bar is 74 pixels long, and 222 * 600 / 74 = 1800 ticks remain.
    setValue(74, 296);
    EXPECT_EQ(area().remainingTicks, 1800) << "600 ticks for 74 of 296 pixels";
    // 3 * 296 / 100 is 8.88, rounded down to 8; the 1 of 100 that follows gives 2 pixels, too few
    // for an estimate.
    setValue(3, 100);
    EXPECT_EQ(area().barLength, 8);
    setValue(1, 100);
    EXPECT_EQ(area().remainingTicks, -1) << "below 4 pixels the estimate is unknown";
    setValue(150, 100);
    EXPECT_EQ(area().barLength, 296) << "past the total";
    // Draws and so empties the update region; the invalidations made above would otherwise hide
    // whether the next call adds one.
    host->forms.updates();
    advance(10);
    setValue(151, 100);
    EXPECT_FALSE(invalidated(kBarRow)) << "the same length invalidates nothing";
    setButtons(4);  // paused
    advance(100);
    // The clock stands at 1000000 + 600 + 10 + 100 = 1000710, which becomes the new start.
    setValue(0, 0);
    EXPECT_EQ(area().barLength, -1);
    EXPECT_EQ(area().pauseTick, 0u) << "removing the bar restarts the clock, paused or not";
    EXPECT_EQ(area().startTick, 1000710u);
    EXPECT_TRUE(invalidated(kBarRow));
    EXPECT_TRUE(invalidated(kTimeRow));
}

TEST_F(ProgressAreaTest, SetValueEstimatesFromThePauseWhilePaused) {
    setValue(0, 296);
    advance(300);
    // The pause begins at tick 1000300. The value set 1000 ticks later still counts 300 ticks of
    // work: 222 * 300 / 74 = 900.
    setButtons(4);
    advance(1000);
    setValue(74, 296);
    EXPECT_EQ(area().remainingTicks, 900) << "the time worked ends where the pause began";
    // Ending the pause at 1001300 moves the start by 1000, from 1000000 to 1001000.
    setButtons(1);
    EXPECT_EQ(area().startTick, 1001000u) << "the pause's length moves the start on";
}

TEST_F(ProgressAreaTest, SetButtonsFollowsTheFlagWord) {
    // The order matters, as each step starts from the state before it: 4 begins a pause, 6 finds
    // it already begun, 3 ends it, and 0 dims all the buttons without touching the clock.
    const struct {
        int16_t flags;
        const char* states;
        bool paused;
    } steps[] = {
        {7, "AAD", false},  // 5 acts as 1: Continue stays dimmed and the clock runs
        {4, "DDA", true},  {6, "DAA", true}, {3, "AAD", false}, {0, "DDD", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.flags);
        EXPECT_EQ(setButtons(s.flags), 0);
        EXPECT_EQ(buttons(), s.states);
        EXPECT_EQ(area().pauseTick != 0, s.paused);
        EXPECT_EQ(area().stopEnabled, (s.flags & 2) ? 1 : 0);
        // Moves the clock on so that the steps do not all happen at one tick.
        advance(10);
    }
}

TEST_F(ProgressAreaTest, TextsAreCutTo81Characters) {
    // The fields hold 82 bytes: one for the length and 81 characters.
    std::string title(100, 'T');
    EXPECT_EQ(setString("ProgressSetTitle", title), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area().title + 1), area().title[0]), title.substr(0, 81));
    EXPECT_EQ(setString("ProgressSetMessage", "Reading"), 0);
    EXPECT_EQ(area().message[0], 7);
    // 10 characters, the return and 11 more make the 22 bytes expected below.
    Handle note = makeHandle("first line\rsecond line");
    EXPECT_EQ(setDetails(std::string(90, 'd'), note), 0);
    EXPECT_EQ(area().detail[0], 81);
    EXPECT_EQ(area().noteLength, 22);
    EXPECT_NE(area().note, note) << "the area keeps a copy";
    EXPECT_EQ(bytesOf(area().note), "first line\rsecond line");
    // The next allocation is the copy of the note. The earlier note is already gone by then, so
    // the area ends up with none and not with the old one.
    TbTestFailAllocation(1);
    EXPECT_EQ(setDetails("", note), 0) << "a note that cannot be copied is dropped";
    EXPECT_EQ(area().noteLength, 0);
    EXPECT_EQ(area().note, nullptr);
    EXPECT_EQ(bytesOf(note), "first line\rsecond line") << "the caller's note stays the caller's";
}

TEST_F(ProgressAreaTest, ButtonsPauseAndResumeTheProcess) {
    int32_t process = host->processes.add();
    setProcess(process);
    // Counting the trackings tells a button that was ignored from one that was tracked and
    // released without effect.
    int32_t tracks = TbTestTrackCount();
    click(kPauseButton);
    EXPECT_EQ(TbTestTrackCount(), tracks) << "dimmed buttons do not react";
    EXPECT_EQ(host->processes.describe(process), "running");
    // Activates Pause and Stop and leaves Continue dimmed, which the first step relies on.
    setButtons(3);
    const struct {
        const Rect* button;
        bool inside;
        const char* states;
        const char* process;
        bool paused;
    } steps[] = {
        {&kPauseButton, false, "AAD", "running", false},  // released outside: nothing
        {&kPauseButton, true, "DDA", "suspended", true}, {&kContinueButton, true, "AAD", "running", false},
        {&kPauseButton, true, "DDA", "suspended", true}, {&kContinueButton, true, "AAD", "running", false},
        {&kStopButton, true, "DAD", "running", false},
    };
    // Each step goes on from the last. While paused, Stop is dimmed as well, and Continue
    // activates it again because command 36 enabled it.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.states) + " " + s.process);
        EXPECT_TRUE(click(*s.button, s.inside));
        EXPECT_EQ(buttons(), s.states);
        EXPECT_EQ(host->processes.describe(process), s.process);
        EXPECT_EQ(area().pauseTick != 0, s.paused);
        // Each step lasts 60 ticks, so each of the two pauses is 60 long and the start moves by
        // 120 in all. The time that passes while the process runs does not move it.
        advance(60);
    }
    EXPECT_EQ(area().startTick, 1000000u + 60 + 60) << "both pauses are left out of the time worked";
    int32_t stop = command("ProgressStopRequested");
    EXPECT_EQ(stop, 1);
    // Neither new button flags nor a new value takes the request back.
    setButtons(7);
    setValue(1, 2);
    EXPECT_EQ(command("ProgressStopRequested"), 1) << "the request is never cleared";
}

TEST_F(ProgressAreaTest, StopEnabledZeroLeavesStopAsCommand36SetIt) {
    // With Stop's bit clear, stopEnabled is 0 and the clicks on Pause and Continue pass Stop by.
    setButtons(1);  // Pause active, Stop dimmed, stop enabled 0
    click(kPauseButton);
    EXPECT_EQ(buttons(), "DDA");
    click(kContinueButton);
    EXPECT_EQ(buttons(), "ADD") << "Continue does not activate a Stop that is not enabled";
}

TEST_F(ProgressAreaTest, StopCommandRaisesTheRequestAndResumes) {
    int32_t process = host->processes.add();
    setProcess(process);
    // The process starts out suspended, so that the check for "running" shows that the command
    // resumed it.
    host->processes.setState(process, harness::Processes::State::Suspended);
    // Stop and Continue are active. The command then dims Pause and Continue and does not touch
    // Stop, which gives "DAD".
    setButtons(6);
    EXPECT_EQ(command("ProgressStopRequested"), 0);
    EXPECT_EQ(command("ProgressStop"), 0);
    EXPECT_EQ(command("ProgressStopRequested"), 1);
    EXPECT_EQ(host->processes.describe(process), "running");
    EXPECT_EQ(buttons(), "DAD") << "Stop keeps its state";
    EXPECT_EQ(command("ProgressGetWindow"), static_cast<int32_t>(valueOf(form->window)));
}

TEST_F(ProgressAreaTest, AreaEventsAnswerInTheirMessage) {
    // Event 20 has an answer of its own; the rest fall to the default, which marks them as
    // unhandled with 112.
    const struct {
        int16_t what;
        int32_t message;
    } cases[] = {{20, 101}, {5, 112}, {19, 112}, {2, 112}, {40, 112}};
    for (const auto& c : cases) {
        AreaEvent e{c.what, 0, 0, 0};
        EXPECT_EQ(host->forms.send(*form, e), 0);
        EXPECT_EQ(e.message, c.message) << "event " << c.what;
    }
}

TEST_F(ProgressAreaTest, IdleTurnsPendingRowsIntoInvalidations) {
    // Draws what creation left invalid, so that the rows found below can only come from the idle
    // event.
    host->forms.updates();
    // 14 is 2 + 4 + 8, three bits for the three rows checked below; the title row has no part in
    // it.
    area().pendingRows = 14;
    host->forms.send(*form, 0);
    EXPECT_TRUE(invalidated(kMessageRow));
    EXPECT_TRUE(invalidated(kTimeRow));
    EXPECT_TRUE(invalidated(kBarRow));
    EXPECT_FALSE(invalidated(kTitleRow));
    EXPECT_EQ(area().pendingRows, 0u);
    host->forms.updates();
    // The time row is due again 60 ticks after its last refresh: at 59 the idle event leaves it
    // alone, and one tick more makes it due.
    advance(59);
    host->forms.send(*form, 0);
    EXPECT_FALSE(invalidated(kTimeRow)) << "the time row waits a second";
    advance(1);
    host->forms.send(*form, 0);
    EXPECT_TRUE(invalidated(kTimeRow));
}

TEST_F(ProgressAreaTest, ActivationRunsTheMethodWhenThereIsOne) {
    std::vector<int32_t> runs;
    host->methods.find = [](const std::string& name) { return name == "PB_Activated" ? 7 : 0; };
    host->methods.run = [&](int32_t reference, const std::vector<ValueRecord>& p) {
        EXPECT_EQ(reference, 7);
        // The list built for the call has two records, but the method sees one argument, the
        // process number, of the long integer kind.
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 9);
        runs.push_back(p[0].longValue);
    };
    setProcess(5);
    host->forms.send(*form, 21);
    EXPECT_EQ(runs, std::vector<int32_t>{5});
    // The list for the call is the allocation that fails; the event then gives up without running
    // the method.
    TbTestFailAllocation(1);
    host->forms.send(*form, 21);
    EXPECT_EQ(runs.size(), 1u) << "no list, no call";
    TbTestFailAllocation(0);
    host->methods.find = [](const std::string&) { return 0; };
    host->forms.send(*form, 21);
    EXPECT_EQ(runs.size(), 1u) << "no method, nothing happens";
    // These functions capture local variables by reference and must not outlive them; TearDown
    // still sends events when it closes the form.
    host->methods = {};
}

// The method a click runs may close the form, disposing of the area, and may
// open another whose area takes the disposed area's Handle, as a memory
// manager hands out the master pointer it freed last: the click's event then
// touches neither the old area's block nor the new area.
TEST_F(ProgressAreaTest, ActivationThatDisposesOfTheAreaLeavesItsBlockAlone) {
    host->methods.find = [](const std::string& name) { return name == "PB_Activated" ? 7 : 0; };
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "a new area in its place" : "disposed of");
        // The first pass leaves the form without an area, so the second pass needs a new form to
        // start from.
        if (!form->ownVariable) form = openForm();
        ASSERT_NE(form, nullptr);
        const uint32_t old = form->ownVariable;
        host->methods.run = [&](int32_t, const std::vector<ValueRecord>&) {
            // Reuse is switched on just for the disposal and creation inside the method, so that
            // the new area gets the Handle that was freed a moment before.
            TbTestSetHandleReuse(1);
            // Sent while event 21 is still being handled, so the area goes away under a procedure
            // that holds it locked.
            host->forms.send(*form, kAreaDisposed);
            AreaEvent created{kAreaCreated, 0, -1, 0};
            if (replaced) host->forms.send(*form, created);
            TbTestSetHandleReuse(0);
        };
        host->forms.send(*form, 21);
        // A write into the freed block would be found here.
        EXPECT_EQ(TbTestCheckHeap(), 0);
        if (!replaced) {
            EXPECT_EQ(form->ownVariable, 0u);
            continue;
        }
        // Without this the second pass would prove nothing, as the new area has to have the old
        // one's Handle for the two to be confused.
        ASSERT_EQ(form->ownVariable, old) << "the new area has the old one's Handle";
        EXPECT_EQ(TbGetHandleState(handleOf(old)) & kHandleLocked, 0) << "the new area is left unlocked";
        EXPECT_EQ(area().signature, kProgressSignature);
    }
    host->methods = {};
}

TEST_F(ProgressAreaTest, CreationSurvivesEveryAllocationFailure) {
    host->forms.closeAll();
    // Fails the first allocation, then the second, and so on, until a creation finishes before
    // reaching the n-th one; no count of allocations is written down that would need keeping up to
    // date.
    for (int32_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        harness::FormOptions o;
        {
            // The window is the host's: fail the n-th allocation of the area's creation.
            WindowPtr w = TbNewWindow(&o.bounds, reinterpret_cast<const uint8_t*>("\0"), 1, 0, kInFrontOfAll, 1, 0);
            ASSERT_NE(w, nullptr);
            TbSetPort(w);
            uint32_t variable = 0;
            AreaEvent e{16, 0, -1, 0};
            Rect r{0, 0, 200, 320};
            int32_t unused = 0;
            TbTestFailAllocation(n);
            int32_t answer = call(33, {&e, &r, &unused, &variable}, 0);
            // Nothing pending means that the failure took place. It has to be read before the next
            // line resets it.
            bool reached = TbTestPendingFailure() == 0;
            TbTestFailAllocation(0);
            if (variable) {
                EXPECT_FALSE(reached && answer != 0);
                EXPECT_EQ(answer, 0);
                AreaEvent end{17, 0, 0, 0};
                // The area is disposed of in each round while its window still exists, as its
                // controls belong to that window.
                call(33, {&end, &r, &unused, &variable}, 0);
                EXPECT_EQ(variable, 0u);
            } else {
                // Two outcomes are right: without memory for the object itself, creation answers 0
                // and makes no area; when a button fails, it disposes of the object and answers
                // the memory error.
                EXPECT_TRUE(answer == 0 || answer == kOutOfMemory) << answer;
            }
            TbDisposeWindow(w);
            if (!reached) break;
        }
    }
}

// Every command and event on a live area, each with every allocation it
// makes failing in turn (the fixture moves unlocked blocks at every one):
// the answers stay those of success and the area stays whole.
TEST_F(ProgressAreaTest, CommandsAndEventsSurviveEveryAllocationFailure) {
    host->methods.find = [](const std::string& name) { return name == "PB_Activated" ? 7 : 0; };
    host->methods.run = [](int32_t, const std::vector<ValueRecord>&) {};
    Handle note = makeHandle("a note\rof two lines");
    // The steps run in this order on one area, and some need what an earlier one left: the
    // continue step needs the pause before it.
    const struct {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"ProgressSetProcess", [&] { EXPECT_EQ(setProcess(host->processes.add()), 0); }},
        {"ProgressSetButtons 3", [&] { EXPECT_EQ(setButtons(3), 0); }},
        {"ProgressSetValue", [&] { EXPECT_EQ(setValue(10, 100), 0); }},
        {"ProgressSetTitle", [&] { EXPECT_EQ(setString("ProgressSetTitle", "Title"), 0); }},
        {"ProgressSetMessage", [&] { EXPECT_EQ(setString("ProgressSetMessage", "Message"), 0); }},
        {"ProgressSetDetails", [&] { EXPECT_EQ(setDetails("detail", note), 0); }},
        {"update", [&] { redraw(); }},
        {"idle",
         [&] {
             // Set again on each run, as the idle event clears it.
             area().pendingRows = 14;
             host->forms.idle();
         }},
        {"pause",
         [&] {
             // The click dims Pause, so the button has to be made active again before each
             // repetition.
             setButtons(3);
             click(kPauseButton);
         }},
        {"continue", [&] { click(kContinueButton); }},
        {"stop click", [&] { click(kStopButton); }},
        {"21", [&] { host->forms.send(*form, 21); }},
        {"ProgressStop", [&] { EXPECT_EQ(command("ProgressStop"), 0); }},
        {"ProgressSetButtons 7", [&] { EXPECT_EQ(setButtons(7), 0); }},
    };
    for (const auto& s : steps) {
        for (int32_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(s.what) + " failing allocation " + std::to_string(n));
            // Each step is repeated with a later allocation failing, until a run makes fewer than
            // n of them.
            TbTestFailAllocation(n);
            s.run();
            bool reached = TbTestPendingFailure() == 0;
            TbTestFailAllocation(0);
            // Checked after every run and not just at the end of a step, so that the trace names
            // the allocation that did the damage.
            ASSERT_EQ(area().signature, kProgressSignature);
            if (!reached) break;
        }
    }
    host->methods = {};
}

// Drawing, on the window's pixels.
class ProgressDrawing : public ProgressAreaTest {
protected:
    // What a string looks like drawn at the area's place for it: rendered by
    // the test into a world of the window's size, in the area's font, at the
    // position the alignment rule gives, then compared over the rectangle.
    void expectText(const std::string& s, const Rect& r, int16_t justification, const char* what) {
        // The text is drawn again with the same Toolbox calls and not compared with stored
        // pictures, so the test holds for whatever font the machine has.
        GWorldPtr world = nullptr;
        Rect bounds{0, 0, 200, 320};
        ASSERT_EQ(TbNewGWorld(&world, 32, &bounds, 0), 0);
        GrafPtr savedPort;
        GDHandle savedDevice;
        TbGetGWorld(&savedPort, &savedDevice);
        TbSetGWorld(world, nullptr);
        // The same background as the panel, as the comparison covers every pixel of the rectangle
        // and not only the letters.
        TbRGBBackColor(&kPanelGrey);
        TbEraseRect(&bounds);
        TbTextFont(1);
        TbTextSize(9);
        TbTextMode(kSrcOr);
        TbForeColor(kBlackColor);
        PascalString p(s);
        int32_t w = TbStringWidth(p.bytes), a = r.right - r.left, h = r.left;
        // 1 centres, -1 aligns right and 0 aligns left: a string 40 wide in a row of 100 starts
        // 30, 60 or 0 pixels in. One that is as wide as its row or wider starts at the left edge
        // whatever the alignment.
        if (w < a) h += justification == 1 ? (a - w) / 2 : justification == -1 ? a - w : 0;
        FontInfo f;
        TbGetFontInfo(&f);
        // Text is drawn from its baseline, so the font's ascent is added to put the top of the
        // letters at the top of the row.
        TbMoveTo(static_cast<int16_t>(h), static_cast<int16_t>(r.top + f.ascent));
        TbDrawString(p.bytes);
        int mismatches = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (TbTestPortPixel(world, x, y) != pixel(x, y)) ++mismatches;
        // The former port and device come back before the world is disposed of, so that drawing
        // does not go on into freed memory.
        TbSetGWorld(savedPort, savedDevice);
        TbDisposeGWorld(world);
        EXPECT_EQ(mismatches, 0) << what << ": \"" << s << "\" differs in " << mismatches << " pixel(s)";
    }
    // Looks for pure black, the colour of the text; one such pixel is enough.
    bool inkIn(const Rect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (pixel(x, y) == 0x000000) return true;
        return false;
    }
    bool allGrey(const Rect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (pixel(x, y) != kGrey) return false;
        return true;
    }
    // The bar in its row: outline, gap, done part, one background column,
    // remaining part.
    void expectBar(const Rect& r, int32_t length) {
        SCOPED_TRACE("bar length " + std::to_string(length));
        int mid = (r.top + r.bottom) / 2;
        EXPECT_EQ(pixel(r.left, mid), 0x000000u) << "outline";
        EXPECT_EQ(pixel(r.right - 1, mid), 0x000000u);
        EXPECT_EQ(pixel(r.left + 5, r.top), 0x000000u);
        EXPECT_EQ(pixel(r.left + 1, mid), kGrey) << "gap";
        EXPECT_EQ(pixel(r.right - 2, mid), kGrey);
        EXPECT_EQ(pixel(r.left + 5, r.top + 1), kGrey);
        // The outline and the gap take one pixel each, so the inside starts 2 pixels in. With a
        // length of 74 the done part covers columns 2 to 75, column 76 is background and the
        // remaining part begins at 77.
        int doneEnd = r.left + 2 + length;
        // The colour is read from the window and not fixed here. With a length of 0 this pixel is
        // the separating column and so grey, which still differs from the remaining part below.
        uint32_t done = pixel(r.left + 2, r.top + 2);
        if (length > 0) {
            EXPECT_NE(done, kGrey) << "done part";
            EXPECT_EQ(pixel(doneEnd - 1, r.bottom - 3), done);
        }
        // A full bar has no separating column, and at 295 pixels that column takes the last place,
        // so nothing is left for the remaining part.
        if (doneEnd < r.right - 2) {
            EXPECT_EQ(pixel(doneEnd, r.top + 2), kGrey) << "separating column";
        }
        if (doneEnd + 1 < r.right - 2) {
            uint32_t remaining = pixel(doneEnd + 1, r.top + 2);
            EXPECT_NE(remaining, kGrey) << "remaining part";
            EXPECT_NE(remaining, done);
            EXPECT_EQ(pixel(r.right - 3, r.bottom - 3), remaining);
        }
    }
};

TEST_F(ProgressDrawing, TheBarAndItsPercentage) {
    // The percentage is rounded down: 295 of 296 is 99.66 and shows as 99%, so 100% appears only
    // when the work is done. With a total of 296 each unit is one pixel.
    const struct {
        uint32_t current;
        int32_t length;
        const char* label;
    } cases[] = {
        {0, 0, " 0% "},
        {148, 148, " 50% "},
        {295, 295, " 99% "},
        {296, 296, " 100% "},
    };
    for (const auto& c : cases) {
        setValue(c.current, 296);
        redraw();
        expectBar(kBarRow, c.length);
        expectText(c.label, kPercent, 1, "the percentage");
    }
    setValue(0, 0);
    redraw();
    EXPECT_TRUE(allGrey(kBarRow)) << "a total of 0: no outline";
    EXPECT_TRUE(allGrey(kPercent)) << "and no label";
}

TEST_F(ProgressDrawing, TimesAndTexts) {
    setValue(0, 100);
    // The values are ticks, 60 to the second: 59 * 3600 + 59 * 60 is 59 minutes and 59 seconds,
    // and 216000 is the hour at which a third part appears. A remaining time of 61 * 60 ticks
    // reads 01:01, and 0 is shown while -1 is not.
    const struct {
        uint32_t elapsed;
        int32_t remaining;
        const char* shown;
        const char* left;
    } cases[] = {
        {59 * 3600 + 59 * 60, -1, "59:59", ""},
        {216000, 0, "1:00:00", "00:00"},
        {100 * 216000, 61 * 60, "100:00:00", "01:01"},
    };
    for (const auto& c : cases) {
        // The clock is placed relative to the area's start, so the elapsed time is exact for each
        // case whatever the last one left.
        TbTestSetManualClock(1, area().startTick + c.elapsed);
        // Written straight into the object; drawing only shows the estimate, which setValue works
        // out when the bar changes.
        area().remainingTicks = c.remaining;
        redraw();
        expectText(c.shown, kElapsed, 0, "elapsed");
        if (*c.left) expectText(c.left, kRemaining, -1, "remaining");
        else EXPECT_TRUE(allGrey(kRemaining)) << "an unknown remaining time is left empty";
    }
    std::string wide(81, 'W');
    setString("ProgressSetTitle", wide);
    setString("ProgressSetMessage", "Reading file 3 of 12");
    Handle note = makeHandle("A note that is rather long so that it wraps onto more than one line inside its box.");
    setDetails("customers.txt", note);
    redraw();
    // The rectangle is carried on to the window's edge at 320, so that the part of the title that
    // runs past its row is compared as well.
    expectText(wide, Rect{kTitleRow.top, kTitleRow.left, kTitleRow.bottom, 320}, 1,
               "a title wider than its row starts at its left edge");
    expectText("Reading file 3 of 12", kMessageRow, 1, "message");
    expectText("customers.txt", kDetailRow, 0, "detail");
    // The box is looked at in bands of 11 pixels; ink in both shows that the note was broken into
    // lines. The two strips checked afterwards lie to the right of the box and below it.
    EXPECT_TRUE(inkIn(Rect{kNoteBox.top, 10, short(kNoteBox.top + 11), 310})) << "the note's first line";
    EXPECT_TRUE(inkIn(Rect{short(kNoteBox.top + 11), 10, short(kNoteBox.top + 22), 310})) << "it wraps onto a second";
    EXPECT_TRUE(allGrey(Rect{30, 310, 170, 320})) << "nothing runs past the note box";
    EXPECT_TRUE(allGrey(Rect{162, 10, 170, 310}));
    EXPECT_FALSE(allGrey(kPauseButton)) << "the buttons are drawn over the panel";
}

TEST_F(ProgressDrawing, AHostOperationMovesThePercentageIntoTheBar) {
    // The area's own progress is 50% and the host's 1 of 4, or 74 pixels, so the two bars cannot
    // be taken for each other.
    setValue(148, 296);
    area().hostMode = 1;
    area().hostCurrent = 1;
    area().hostTotal = 4;
    // The area's own message stays stored while the host's title is shown in its row; the end of
    // the test looks for it again.
    setString("ProgressSetMessage", "own message");
    uint8_t title[] = "\x07Sorting";
    // Eight bytes are the length and the seven characters, without the terminating zero of the
    // literal.
    std::memcpy(area().hostTitle, title, 8);
    redraw();
    expectBar(kTimeRow, 74);
    // These are the two ends of the time row, where the elapsed and the remaining time are
    // otherwise drawn; the bar is there instead.
    EXPECT_FALSE(inkIn(Rect{56, 12, 68, 60})) << "the elapsed time is gone";
    EXPECT_FALSE(inkIn(Rect{56, 260, 68, 308})) << "the remaining time is gone";
    expectText("Sorting", kMessageRow, 1, "the host title in the message row");
    bool white = false;
    // Scans one line across the middle of the bar; a single white pixel is enough, as the panel
    // and its grey are never pure white.
    for (int x = 100; x < 220; ++x) white = white || pixel(x, kBarRow.top + 8) == 0xFFFFFF;
    EXPECT_TRUE(white) << "the own percentage is drawn inside the bar on white";
    // -1 is the mode for no host operation; the next drawing goes back to the area's own message
    // and percentage.
    area().hostMode = -1;
    redraw();
    expectText("own message", kMessageRow, 1, "the message is back");
    expectText(" 50% ", kPercent, 1, "the percentage is back");
}

}  // namespace

}  // namespace lathe
