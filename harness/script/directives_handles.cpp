// HOST directives on the Handles the host keeps for a method's BLOB and
// picture variables, as 4D's memory may leave them: purged (the Handle
// stays, its data gone) or none at all.
#include <string>

#include "script/error.h"
#include "script/interpreter.h"
#include "toolbox/memory.h"

namespace harness::script {
namespace {

Variable& blobOrPicture(Arguments& a) {
    a.expectCount(1);
    if (!a.isVariable(0)) fail(a.callee() + " takes a BLOB or picture variable");
    Variable& v = a.variable(0);
    if (v.kind() != VarKind::Blob && v.kind() != VarKind::Picture)
        fail(a.callee() + ": " + a.source(0) + " is not a BLOB or picture variable");
    return v;
}

}  // namespace

void registerHandleDirectives(Registry& r) {
    // HOST PURGE(variable): the variable's Handle is purged, as the memory
    // manager purges a purgeable block: it stays, empty, until its data is
    // loaded again. The variable reads as empty meanwhile.
    r.directive("HOST PURGE", [](Context&, Arguments& a) {
        Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(blobOrPicture(a).handle()));
        TbMarkPurgeable(h);
        TbEmptyHandle(h);
        return Value::none();
    });
    // HOST NO HANDLE(variable): the variable holds no Handle (0) for the
    // commands it is passed to next; reading or assigning it gives it an
    // empty one again. A Handle it only refers to stays its owner's.
    r.directive("HOST NO HANDLE", [](Context&, Arguments& a) {
        Variable& v = blobOrPicture(a);
        uint32_t& h = v.handle();
        if (!v.refers()) disposeHandle(h);
        h = 0;
        return Value::none();
    });
}

}  // namespace harness::script
