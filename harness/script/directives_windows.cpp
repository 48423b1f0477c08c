// HOST directives for the desktop: screens, the host's own windows, the
// window list, a window's place, title and the text drawn in it, snapshots
// of a window's pixels and pictures read from files.
// Window references are the 32-bit values 4D methods hold.
#include <algorithm>
#include <string>
#include <vector>

#include "forms/picture_files.h"
#include "script/charset.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace harness::script {
namespace {

WindowPtr windowOf(Arguments& a, size_t i) {
    return reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(static_cast<uint32_t>(a.longint(i))));
}

int16_t coordinate(Arguments& a, size_t i) {
    int32_t v = a.longint(i);
    if (v < -32768 || v > 32767) fail("a coordinate must fit 16 bits: " + std::to_string(v));
    return static_cast<int16_t>(v);
}

Rect rectangle(Arguments& a, size_t first) {  // left; top; right; bottom, as the window commands take them
    return Rect{coordinate(a, first + 1), coordinate(a, first), coordinate(a, first + 3), coordinate(a, first + 2)};
}

const WindowRecord* recordOf(Context& c, Arguments& a, size_t i, const char* directive) {
    WindowPtr w = windowOf(a, i);
    if (!TbIsWindow(w)) fail(std::string(directive) + ": " + std::to_string(a.longint(i)) + " is not a window");
    return reinterpret_cast<const WindowRecord*>(w);
}

}  // namespace

void registerWindowDirectives(Registry& r) {
    // HOST SET SCREENS(main;menu bar height;left;top;right;bottom{;...}): the
    // screens in device order, each active, of depth 32.
    r.directive("HOST SET SCREENS", [](Context& c, Arguments& a) {
        if (a.size() < 6 || (a.size() - 2) % 4 != 0)
            fail("HOST SET SCREENS takes main; menu bar; then four coordinates a screen");
        std::vector<TbScreen> screens;
        for (size_t i = 2; i < a.size(); i += 4) screens.push_back(TbScreen{rectangle(a, i), 32, 1, 1});
        int32_t main = a.longint(0);
        if (main < 1 || main > static_cast<int32_t>(screens.size()))
            fail("HOST SET SCREENS: no screen " + std::to_string(main));
        c.host().desktop.setScreens(screens, static_cast<int16_t>(main - 1), coordinate(a, 1));
        return Value::none();
    });
    // HOST OPEN WINDOW(title;left;top;right;bottom{;kind{;visible}}): a host
    // window in front of all; answers its reference.
    r.directive("HOST OPEN WINDOW", [](Context& c, Arguments& a) {
        a.expectCount(5, 7);
        HostWindowOptions o;
        o.title = a.text(0);
        o.bounds = rectangle(a, 1);
        if (a.size() > 5) o.kind = coordinate(a, 5);
        if (a.size() > 6) o.visible = a.boolean(6);
        WindowPtr w = c.host().desktop.openWindow(o);
        if (!w) fail("HOST OPEN WINDOW: no memory for the window");
        return Value::ofLongint(static_cast<int32_t>(reinterpret_cast<uintptr_t>(w)));
    });
    r.directive("HOST CLOSE WINDOW", [](Context& c, Arguments& a) {
        a.expectCount(1);
        if (!c.host().desktop.closeWindow(windowOf(a, 0))) fail("HOST CLOSE WINDOW: not a window the host opened");
        return Value::none();
    });
    // The window list, front to back, one line a window (CR between lines).
    r.directive("HOST WINDOW LIST", [](Context& c, Arguments& a) {
        a.expectCount(0);
        std::string list = c.host().desktop.describeWindowList();
        if (!list.empty()) list.pop_back();
        for (char& ch : list)
            if (ch == '\n') ch = '\r';
        return Value::ofText(list);
    });
    r.directive("HOST FRONT WINDOW", [](Context& c, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(static_cast<int32_t>(reinterpret_cast<uintptr_t>(TbFrontWindow())));
    });
    r.directive("HOST WINDOW VISIBLE", [](Context& c, Arguments& a) {
        a.expectCount(1);
        return Value::ofBoolean(recordOf(c, a, 0, "HOST WINDOW VISIBLE")->visible != 0);
    });
    r.directive("HOST WINDOW HIGHLIGHTED", [](Context& c, Arguments& a) {
        a.expectCount(1);
        return Value::ofBoolean(recordOf(c, a, 0, "HOST WINDOW HIGHLIGHTED")->hilited != 0);
    });
    // HOST WINDOW RECTANGLE(window): its content on the screen, as "left top
    // right bottom" (global coordinates, the order the window commands take).
    r.directive("HOST WINDOW RECTANGLE", [](Context& c, Arguments& a) {
        a.expectCount(1);
        recordOf(c, a, 0, "HOST WINDOW RECTANGLE");
        Rect b;
        TbGetWindowBounds(windowOf(a, 0), &b);
        return Value::ofText(std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.right) +
                             " " + std::to_string(b.bottom));
    });
    r.directive("HOST WINDOW TITLE", [](Context& c, Arguments& a) {
        a.expectCount(1);
        recordOf(c, a, 0, "HOST WINDOW TITLE");
        uint8_t t[256];
        TbGetWTitle(windowOf(a, 0), t);
        return Value::ofText(std::string(reinterpret_cast<char*>(t + 1), t[0]));
    });
    // HOST DRAWN TEXT(window): the strings drawn in the window (directly or
    // through a buffer over it) since it opened or since the last HOST DRAWN
    // TEXT of it, in the order drawn, one line each (a carriage return
    // between lines): "h v text", the pen's place at the string's start on
    // its baseline, in the window's coordinates; clipped or not.
    r.directive("HOST DRAWN TEXT", [](Context& c, Arguments& a) {
        a.expectCount(1);
        recordOf(c, a, 0, "HOST DRAWN TEXT");
        std::vector<char> text(4096);
        int32_t n = TbTestTakeDrawnText(windowOf(a, 0), text.data(), static_cast<int32_t>(text.size()));
        if (n >= static_cast<int32_t>(text.size())) {
            text.resize(static_cast<size_t>(n) + 1);
            n = TbTestTakeDrawnText(windowOf(a, 0), text.data(), static_cast<int32_t>(text.size()));
        }
        std::string lines(text.data(), static_cast<size_t>(std::max<int32_t>(0, n)));
        if (!lines.empty()) lines.pop_back();
        for (char& ch : lines)
            if (ch == '\n') ch = '\r';
        return Value::ofText(lines);
    });
    // HOST PIXEL(window;h;v): the colour of a pixel of the window (its
    // coordinates) as 0xRRGGBB, -1 outside it.
    r.directive("HOST PIXEL", [](Context& c, Arguments& a) {
        a.expectCount(3);
        recordOf(c, a, 0, "HOST PIXEL");
        c.host().forms.updates();  // as HOST SNAPSHOT: what the areas drew for the updates owed
        return Value::ofLongint(static_cast<int32_t>(TbTestPortPixel(windowOf(a, 0), a.longint(1), a.longint(2))));
    });
    // HOST SNAPSHOT(window;path): the window's pixels as a PNG file.
    r.directive("HOST SNAPSHOT", [](Context& c, Arguments& a) {
        a.expectCount(2);
        std::string error;
        c.host().forms.updates();  // a form shows what its areas drew for the updates owed
        if (!c.host().desktop.snapshot(windowOf(a, 0), windowsPath(a.text(1)), &error)) fail("HOST SNAPSHOT: " + error);
        return Value::none();
    });
    // HOST READ PICTURE(path;picture variable): a BMP or PNG file as a picture.
    r.directive("HOST READ PICTURE", [](Context& c, Arguments& a) {
        a.expectCount(2);
        PicHandle pic;
        std::string error;
        if (!readPictureFile(windowsPath(a.text(0)), &pic, &error)) fail("HOST READ PICTURE: " + error);
        std::string bytes(*pic, static_cast<size_t>(TbGetHandleSize(pic)));
        TbDisposeHandle(pic);
        a.variable(1, VarKind::Picture);
        a.assign(1, Value::ofBlob(bytes, Type::Picture));
        return Value::none();
    });
}

}  // namespace harness::script
