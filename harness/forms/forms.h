// Form windows with a plug-in area, and the area events the host sends them
// as 4D does: creation and disposal, idle events, updates bracketed by the
// Toolbox's update calls, mouse-downs at a point of the window, and any other
// event code on request.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lathe/area_event.h"
#include "toolbox/windows.h"

namespace harness {

class Host;

struct FormOptions {
    std::string title;
    Rect bounds{100, 352, 300, 672};  // global coordinates of the window's content
    int32_t command = 0;              // the area's command (33 progress area, 57 picture area)
    Rect area{0, 0, 200, 320};        // the area's rectangle, in the window's coordinates
    int32_t timeField = -1;           // the time field of the creation event
    int32_t process = 1;              // the 4D process whose form it is
    // Where the area's variable lives (see Form::variable); empty: in the form.
    std::function<uint32_t*()> variable;
};

struct Form {
    WindowPtr window = nullptr;
    int32_t command = 0;
    Rect area{};
    int32_t process = 1;
    int32_t lastAnswer = 0;  // the result slot of the last event
    // Closed while an event was being sent: its window and area are gone,
    // it gets no more events and is no longer found; it is erased when the
    // outermost event returns.
    bool closed = false;
    // The area's variable, in which the area keeps its object. Unless a
    // caller supplies where it lives (a method's process variable), the form
    // keeps it itself; the address is asked for at every event, as 4D passes it.
    uint32_t ownVariable = 0;
    std::function<uint32_t*()> variable = [this] { return &ownVariable; };
};

class Forms {
public:
    explicit Forms(Host& host) : host_(host) {}
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Opens the form's window (visible, in front, active) and sends the
    // creation event 16; null when the Toolbox has no memory for the window,
    // or when the creation event closed the form. Its whole content is owed
    // an update.
    Form* open(const FormOptions& options);
    // Sends event 17 and closes the window. A form closed from within an
    // event (an area's method closing its own form during a click) stays in
    // memory, marked closed, until the outermost event returns, as the code
    // sending that event still holds it.
    void close(Form* form);
    void closeAll();
    // The open form of that window; null for none (closed forms included).
    Form* find(WindowPtr w) const;
    // The forms, with those closed during the event being sent.
    const std::vector<std::unique_ptr<Form>>& all() const { return forms_; }

    // Sends one event to the form's area with the current port set to its
    // window and the area rectangle in params[1]; answers the result slot.
    // The record comes back as the area left it (its message field).
    int32_t send(Form& form, AreaEvent& event);
    int32_t send(Form& form, int16_t what, int32_t message = 0);

    // One turn of the host's event loop: an idle event to every area, then
    // the updates owed.
    void idle();
    // An update event to every visible form window whose update region is
    // not empty, between TbBeginUpdate and TbEndUpdate.
    void updates();
    // A mouse-down at a point of the window (its local coordinates), sent to
    // the area when the point lies in it; the release happens inside the
    // control the area tracks, or outside. Answers whether the area got it.
    bool click(Form& form, Point local, bool releasedInside = true);

private:
    // Held while events are sent (also across a turn of the loop, which
    // holds forms between events): forms closed meanwhile are erased when
    // the last one ends.
    class Sending;
    void eraseClosed();

    Host& host_;
    std::vector<std::unique_ptr<Form>> forms_;
    int sending_ = 0;
};

}  // namespace harness
