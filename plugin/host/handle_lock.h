// Keeping a Handle's block in place while references into it are held.
#pragma once
#include <cassert>
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// Keeps a Handle locked for a scope and gives back its former state, so a
// routine that locks a block leaves it as it found it. restore() gives it
// back early (before the block is disposed of, say); dismiss() forgets the
// block without touching it, for a scope in which the host ran on and may
// have disposed of it.
class HandleLock {
public:
    explicit HandleLock(Handle h) : h_(h), state_(TbGetHandleState(h)) { TbLockHandle(h); }
    ~HandleLock() { restore(); }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

    void restore() {
        if (!h_) return;
        assert((TbGetHandleState(h_) & kHandleLocked) && "nothing unlocks the block inside the scope");
        TbSetHandleState(h_, state_);
        h_ = nullptr;
    }
    void dismiss() { h_ = nullptr; }

private:
    Handle h_;
    int8_t state_;
};

}  // namespace lathe
