// HOST directives for forms with a plug-in area and for 4D processes: open
// and close a form, turn the host's event loop, click in a form, send any
// area event, and create, switch and inspect processes.
#include <algorithm>
#include <memory>
#include <string>

#include "script/command_warnings.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/clock.h"
#include "toolbox/screens.h"

namespace harness::script {
namespace {

int16_t coordinate(Arguments& a, size_t i) {
    int32_t v = a.longint(i);
    if (v < -32768 || v > 32767) fail("a coordinate must fit 16 bits: " + std::to_string(v));
    return static_cast<int16_t>(v);
}

Form& formOf(Context& c, Arguments& a, size_t i) {
    WindowPtr w = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(static_cast<uint32_t>(a.longint(i))));
    Form* f = c.host().forms.find(w);
    if (!f) fail(a.callee() + ": " + std::to_string(a.longint(i)) + " is not a form window");
    return *f;
}

// A form window of that size, centred across the main screen below the menu bar.
Rect centred(int16_t width, int16_t height) {
    Rect screen;
    TbGetDeviceRect(TbGetMainDevice(), &screen);
    int32_t top = screen.top + TbGetMBarHeight() + 20;
    int32_t left = screen.left + ((screen.right - screen.left) - width) / 2;
    top = std::max<int32_t>(top, screen.top + ((screen.bottom - screen.top) - height) / 3);
    return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
                static_cast<int16_t>(left + width)};
}

// The area's variable: a longint process variable of the form's process,
// looked up at every event as 4D passes its address (made again as a longint
// when the script has replaced it).
std::function<uint32_t*()> processVariable(Interpreter& in, int process, const Expr& e) {
    std::string key = e.key, name = e.name;
    return [&in, process, key, name]() -> uint32_t* {
        Process* p = in.findProcess(process);
        if (!p) return nullptr;
        Variable* v = p->variables().find(key);
        if (!v || v->kind() != VarKind::Longint)
            v = &p->variables().put(key, std::make_unique<Variable>(name, VarKind::Longint));
        return static_cast<uint32_t*>(v->address());
    };
}

}  // namespace

void registerFormDirectives(Registry& r) {
    // HOST OPEN FORM(title;width;height;command;variable{;left;top;right;bottom}{;time field}):
    // a form window with one plug-in area of that command, filling the
    // window or at the rectangle given; creation gets time field -1 unless
    // another is given. Answers the window.
    r.directive("HOST OPEN FORM", [](Context& c, Arguments& a) {
        if (a.size() != 5 && a.size() != 6 && a.size() != 9 && a.size() != 10)
            fail(
                "HOST OPEN FORM takes title; width; height; command; variable, then optionally the area's left; top; right; bottom, then a time field");
        c.ensureStarted();
        int16_t width = coordinate(a, 1), height = coordinate(a, 2);
        if (width < 1 || height < 1) fail("HOST OPEN FORM needs a width and a height of at least 1");
        if (!a.isVariable(4) || a.expr(4).kind != Expr::Process)
            fail("HOST OPEN FORM: the area's variable must be a process variable");
        FormOptions o;
        o.title = a.text(0);
        o.bounds = centred(width, height);
        o.command = a.longint(3);
        o.area = Rect{0, 0, height, width};
        if (a.size() >= 9) o.area = Rect{coordinate(a, 6), coordinate(a, 5), coordinate(a, 8), coordinate(a, 7)};
        if (a.size() == 6 || a.size() == 10) o.timeField = a.longint(a.size() - 1);
        o.process = c.process().number();
        const Variable& area = a.variable(4, VarKind::Longint);
        if (area.kind() != VarKind::Longint) c.interpreter().warn(areaVariableWarning(area));
        o.variable = processVariable(c.interpreter(), o.process, a.expr(4));
        Form* f = c.host().forms.open(o);
        if (!f) fail("HOST OPEN FORM: no memory for the window, or its area closed the form at its creation");
        return Value::ofLongint(static_cast<int32_t>(reinterpret_cast<uintptr_t>(f->window)));
    });
    // Closing sends the area event 17.
    r.directive("HOST CLOSE FORM", [](Context& c, Arguments& a) {
        a.expectCount(1);
        c.host().forms.close(&formOf(c, a, 0));
        return Value::none();
    });
    // One turn of the event loop: an idle event to every area, then the updates owed.
    r.directive("HOST IDLE", [](Context& c, Arguments& a) {
        a.expectCount(0);
        c.host().forms.idle();
        return Value::none();
    });
    // HOST CLICK(window;h;v{;released inside}): a mouse-down at a point of the
    // form window, released inside what the area tracks (True, the default)
    // or outside. Answers whether the point lay in the area.
    r.directive("HOST CLICK", [](Context& c, Arguments& a) {
        a.expectCount(3, 4);
        Form& f = formOf(c, a, 0);
        Point p{coordinate(a, 2), coordinate(a, 1)};
        return Value::ofBoolean(c.host().forms.click(f, p, a.size() < 4 || a.boolean(3)));
    });
    // HOST AREA EVENT(window;code{;message}): any event code; answers the
    // message field as the area left it.
    r.directive("HOST AREA EVENT", [](Context& c, Arguments& a) {
        a.expectCount(2, 3);
        Form& f = formOf(c, a, 0);
        int32_t code = a.longint(1);
        if (code < -32768 || code > 32767)
            fail("HOST AREA EVENT: an event code fits 16 bits, got " + std::to_string(code));
        AreaEvent e{};
        e.what = static_cast<int16_t>(code);
        e.message = a.size() > 2 ? a.longint(2) : 0;
        e.when = static_cast<int32_t>(TbTickCount());
        c.host().forms.send(f, e);
        c.host().forms.updates();
        return Value::ofLongint(e.message);
    });
    // The result slot of the last event the form's area got (its creation's
    // answer until another event comes).
    r.directive("HOST AREA ANSWER", [](Context& c, Arguments& a) {
        a.expectCount(1);
        return Value::ofLongint(formOf(c, a, 0).lastAnswer);
    });

    // A new 4D process with its own process variables; answers its number.
    r.directive("HOST NEW PROCESS", [](Context& c, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(c.interpreter().newProcess().number());
    });
    // The statements that follow run in that process.
    r.directive("HOST SET PROCESS", [](Context& c, Arguments& a) {
        a.expectCount(1);
        Process* p = c.interpreter().findProcess(a.longint(0));
        if (!p) fail("HOST SET PROCESS: there is no process " + std::to_string(a.longint(0)));
        c.interpreter().switchTo(*p);
        return Value::none();
    });
    // "running" or "suspended", as the host's pause and resume selectors left it.
    r.directive("HOST PROCESS STATE", [](Context& c, Arguments& a) {
        a.expectCount(1);
        std::string state = c.host().processes.describe(a.longint(0));
        if (state.empty()) fail("HOST PROCESS STATE: there is no process " + std::to_string(a.longint(0)));
        return Value::ofText(state);
    });
}

}  // namespace harness::script
