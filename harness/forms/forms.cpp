// Form windows and the area events the host sends to their plug-in areas.
#include "forms/forms.h"

#include <algorithm>

#include "stand_in/stand_in_host.h"
#include "toolbox/clock.h"
#include "toolbox/events.h"
#include "toolbox/testing.h"

namespace harness {

class Forms::Sending {
public:
    explicit Sending(Forms& forms) : forms_(forms) { ++forms_.sending_; }
    ~Sending() {
        if (--forms_.sending_ == 0) forms_.eraseClosed();
    }
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

private:
    Forms& forms_;
};

Forms::~Forms() {
    // The plug-in may be gone by now: the windows go without events.
    for (auto& f : forms_)
        if (!f->closed && TbIsWindow(f->window)) TbDisposeWindow(f->window);
}

void Forms::eraseClosed() {
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [](const auto& f) { return f->closed; }), forms_.end());
}

Form* Forms::open(const FormOptions& o) {
    uint8_t title[256];
    size_t n = std::min<size_t>(255, o.title.size());
    title[0] = static_cast<uint8_t>(n);
    std::copy(o.title.begin(), o.title.begin() + n, title + 1);
    WindowPtr w = TbNewWindow(&o.bounds, title, 1, 0, kInFrontOfAll, 1, 0);
    if (!w) return nullptr;
    Sending sending(*this);
    TbSelectWindow(w);
    auto form = std::make_unique<Form>();
    form->window = w;
    form->command = o.command;
    form->area = o.area;
    form->process = o.process;
    if (o.variable) form->variable = o.variable;
    forms_.push_back(std::move(form));
    Form* f = forms_.back().get();
    AreaEvent creation{};
    creation.what = kAreaCreated;
    creation.when = o.timeField;
    send(*f, creation);  // the first update comes with the next turn of the event loop
    return f->closed ? nullptr : f;
}

void Forms::close(Form* form) {
    auto it = std::find_if(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; });
    if (it == forms_.end() || form->closed) return;
    Sending sending(*this);
    send(*form, kAreaDisposed);
    if (TbIsWindow(form->window)) TbDisposeWindow(form->window);
    form->closed = true;  // erased when the outermost event returns: now, unless one is being sent
}

void Forms::closeAll() {
    // The last open form first; closing one may close or open others.
    for (;;) {
        auto it = std::find_if(forms_.rbegin(), forms_.rend(), [](const auto& f) { return !f->closed; });
        if (it == forms_.rend()) return;
        close(it->get());
    }
}

Form* Forms::find(WindowPtr w) const {
    // A closed form's window may since have been reused for another.
    for (auto& f : forms_)
        if (!f->closed && f->window == w) return f.get();
    return nullptr;
}

int32_t Forms::send(Form& form, AreaEvent& event) {
    if (form.closed || !TbIsWindow(form.window)) return form.lastAnswer = 0;
    // The area's method may close this form during the event: it stays until we are done with it.
    Sending sending(*this);
    GrafPtr saved;
    TbGetPort(&saved);
    TbSetPort(form.window);  // 4D sends area events with the form's window current
    int32_t savedProcess = host_.processes.current;
    host_.processes.current = form.process;
    Rect area = form.area;
    int32_t unused = 0;
    const int16_t what = event.what;
    form.lastAnswer = host_.call(form.command, {&event, &area, &unused, form.variable()}, 0);
    host_.processes.current = savedProcess;
    TbSetPort(saved);
    if (host_.afterPluginEvent) {
        const Declaration* d = host_.declarations().byNumber(form.command);
        host_.afterPluginEvent((d ? d->name : "command " + std::to_string(form.command)) + " event " +
                               std::to_string(what));
    }
    return form.lastAnswer;
}

int32_t Forms::send(Form& form, int16_t what, int32_t message) {
    AreaEvent e{};
    e.what = what;
    e.message = message;
    e.when = static_cast<int32_t>(TbTickCount());
    return send(form, e);
}

void Forms::idle() {
    // An event may open or close forms; each form present at the start and
    // still open gets one.
    Sending sending(*this);
    std::vector<Form*> present;
    for (auto& f : forms_) present.push_back(f.get());
    for (Form* f : present)
        if (!f->closed) send(*f, kNullEvent);
    updates();
}

namespace {

// The host draws the form before its areas: the form's white background over
// what the update holds (drawing is limited to it), so an area that draws
// part of itself, or draws in OR mode, draws on a clean ground as in 4D.
void eraseForm(WindowPtr w) {
    GrafPtr saved;
    TbGetPort(&saved);
    TbSetPort(w);
    RGBColor back;
    TbGetBackColor(&back);
    TbBackColor(kWhiteColor);
    Rect content;
    TbGetPortRect(w, &content);
    TbEraseRect(&content);
    TbRGBBackColor(&back);
    TbSetPort(saved);
}

}  // namespace

void Forms::updates() {
    RgnHandle update = TbNewRgn();
    if (!update) return;
    Sending sending(*this);
    std::vector<Form*> present;
    for (auto& f : forms_) present.push_back(f.get());
    for (Form* f : present) {
        if (f->closed || !TbIsWindow(f->window)) continue;
        if (!reinterpret_cast<WindowRecord*>(f->window)->visible) continue;
        TbGetWindowUpdateRgn(f->window, update);
        if (TbEmptyRgn(update)) continue;
        TbBeginUpdate(f->window);
        eraseForm(f->window);
        send(*f, kUpdateEvent);
        if (!f->closed && TbIsWindow(f->window)) TbEndUpdate(f->window);
    }
    TbDisposeRgn(update);
}

bool Forms::click(Form& form, Point local, bool releasedInside) {
    if (!TbPtInRect(local, &form.area)) return false;
    AreaEvent e{};
    e.what = kMouseDown;
    e.when = static_cast<int32_t>(TbTickCount());
    e.where = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(local.h)) << 16 |
                                   static_cast<uint16_t>(local.v));
    TbTestSetMouseRelease(releasedInside ? 1 : 0);
    send(form, e);
    TbTestSetMouseRelease(1);
    updates();
    return true;
}

}  // namespace harness
