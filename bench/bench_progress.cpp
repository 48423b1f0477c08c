// The progress area's costs. ProgressSetValue (37) through the entry point in
// a loop whose bar length in pixels changes once every thousand calls, against
// GetVersion (66) through the same entry point: at most 2 times. A full
// redraw of the area (one update event of its whole window) against one
// erase of the whole 320 x 200 window: at most 6 times.
//
// Measured on a loaded machine under Wine (figures moved by about a quarter
// from run to run): GetVersion is answered from its table row, 5-7 ns.
// ProgressSetValue's quick path, when the bar keeps its length, is 55-70 ns:
// the area's validity check is one memory-manager call, 22-24 ns, of which
// the heap's lock (which the host's threads need) takes 13 ns; the tick
// count is 10-13 ns, of which reading the system's clock is 3 ns (the 64-bit
// division replaced by 32-bit ones saved only 1-3 ns, within the noise);
// the rest is the way through the entry point, the command's row, the
// protected-handle list and the bar length's division. These two Toolbox
// calls alone are about 6 times GetVersion, so the goal of 2 is out of reach
// without dropping the validity check. The path that runs when the length
// changes invalidates two rows; it took 22 us while every invalidation
// recombined the update region, and takes under 1 us now that a row already
// inside it leaves it alone, which is about 1 ns a call in this loop.
// The redraw, taken apart on a loaded machine (the erase of the window is
// 28-55 us): it was 13-16 times the erase (2.0-2.3 ms) while every box drawn
// during an update worked out the drawable area anew (the three buttons'
// titles, a box per glyph pixel: 1 ms), the buffer took fresh memory of the
// window's size and whitened it (0.2 ms), and every pixel went through a
// call with its own bounds checks (the buffer's copies 0.3 ms each way, the
// eleven erases 0.4 ms). Fills and copies now go a row at a time, the
// drawable area is kept while the clip, origin and update region stay, a
// glyph's ink is drawn a run at a time, the buffer keeps its storage and
// takes its first pixels from the window without whitening them, and the
// area no longer erases rows that its panel's erase has just cleared. What
// is left: two erases of the whole window (the host's before the update
// event, the panel's in its buffer), about one reference each; the buffer's
// two copies, 10-11 us each; the rows that the time and bar drawing erase,
// 6 us; the three buttons, 3.4 us each; the update region's bookkeeping in
// the host's event loop, 7 us; the texts, 1-2 us. Measured 3.6-3.7 times.
#include <cstdio>

#include "bench.h"
#include "bench_host.h"
#include "host.h"
#include "toolbox/drawing.h"

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    harness::FormOptions o;
    o.title = "Progress";
    o.command = 33;
    harness::Form* form = host.forms.open(o);
    if (!form || !form->ownVariable) {
        std::fprintf(stderr, "the progress area was not created\n");
        return 1;
    }
    host.forms.updates();
    EntryPointProc volatile dispatch = host.entryPoint();
    uint32_t* dataHandle = &host.dataHandle();
    int32_t result = 0;
    // 296 pixels for 296,000 steps: the length changes every thousand calls.
    uint32_t current = 0, total = 296000;
    void* setValue[8] = {&form->ownVariable, &current, &total};
    void* none[8] = {};
    auto calls = bench::compare({
        [&](long n) {
            for (long i = 0; i < n; ++i) {
                current = (current + 1) % total;
                dispatch(37, setValue, dataHandle, &result);
            }
        },
        [&](long n) {
            for (long i = 0; i < n; ++i) dispatch(66, none, dataHandle, &result);
        },
    });
    bool met = bench::report("ProgressSetValue", "GetVersion", calls[0], calls[1], 2.0);

    Rect all{0, 0, 200, 320};
    auto drawing = bench::compare({
        [&](long n) {
            for (long i = 0; i < n; ++i) {
                TbSetPort(form->window);
                TbInvalRect(&all);
                host.forms.updates();
            }
        },
        [&](long n) {
            for (long i = 0; i < n; ++i) {
                TbSetPort(form->window);
                TbEraseRect(&all);
            }
        },
    }, bench::Options{11, 300});
    met = bench::report("progress area redraw", "erase of its window", drawing[0], drawing[1], 6.0) && met;
    host.shutDown();
    return met ? 0 : 1;
}
