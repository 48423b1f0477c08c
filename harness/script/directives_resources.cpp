// HOST directives for resource files: the host opens or creates a resource
// file for a method script (on top of the chain, current), makes a file
// current, tells the current one and the plug-in's own, and closes a file;
// it adds pictures to a file and hands a picture resource to a method.
// Files a script leaves open are closed, their changes written, when it ends.
#include <cstring>

#include "lathe/basics.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/text.h"

namespace harness::script {
namespace {

// Paths in scripts are host text; Windows takes its own character set.
std::string windowsPath(Arguments& a, size_t i) {
    std::string path = a.text(i);
    TbHostToWindowsText(path.data(), static_cast<int32_t>(path.size()));
    return path;
}

constexpr FourCC kPictureType = fourCC("PICT");

int16_t fileArgument(Arguments& a, size_t i) {
    int32_t file = a.longint(i);
    if (file < -32768 || file > 32767) fail(a.callee() + " takes a resource file reference");
    return static_cast<int16_t>(file);
}

int16_t idArgument(Arguments& a, size_t i) {
    int32_t id = a.longint(i);
    if (id < -32768 || id > 32767) fail(a.callee() + " takes a 16-bit resource ID, got " + std::to_string(id));
    return static_cast<int16_t>(id);
}

// Runs `action` with `file` as the current resource file, then makes the one
// that was current before current again; answers the result code.
template <typename Action>
OSErr inFile(int16_t file, Action action) {
    int16_t before = TbCurResFile();
    TbUseResFile(file);
    OSErr err = TbResError();
    if (!err) err = action();
    if (before != -1) TbUseResFile(before);
    return err;
}

}  // namespace

void registerResourceDirectives(Registry& r) {
    // HOST OPEN RESOURCE FILE(path{; forWriting}): the reference, or a negative result code.
    r.directive("HOST OPEN RESOURCE FILE", [](Context& c, Arguments& a) {
        a.expectCount(1, 2);
        bool writing = a.size() == 2 && a.boolean(1);
        return Value::ofLongint(c.host().openResourceFile(windowsPath(a, 0), writing));
    });
    // HOST CREATE RESOURCE FILE(path): creates the file and opens it for writing.
    r.directive("HOST CREATE RESOURCE FILE", [](Context& c, Arguments& a) {
        a.expectCount(1);
        return Value::ofLongint(c.host().createResourceFile(windowsPath(a, 0)));
    });
    r.directive("HOST USE RESOURCE FILE", [](Context&, Arguments& a) {
        a.expectCount(1);
        TbUseResFile(fileArgument(a, 0));
        return Value::ofLongint(TbResError());
    });
    r.directive("HOST CURRENT RESOURCE FILE", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(TbCurResFile());
    });
    // The plug-in's own file, Lathe.RSR, while the plug-in is started (else -1).
    r.directive("HOST PLUGIN RESOURCE FILE", [](Context& c, Arguments& a) {
        a.expectCount(0);
        c.ensureStarted();
        return Value::ofLongint(c.host().pluginResourceFile());
    });
    // HOST CLOSE RESOURCE FILE(reference): the result code; only files the
    // script opened can be closed.
    r.directive("HOST CLOSE RESOURCE FILE", [](Context& c, Arguments& a) {
        a.expectCount(1);
        return Value::ofLongint(c.host().closeResourceFile(fileArgument(a, 0)));
    });
    // HOST ADD PICTURE RESOURCE(file;id;picture): a copy of the picture
    // becomes the file's purgeable "PICT" resource `id`, written to the file
    // at once (so that a purged Handle of it can be loaded again); answers
    // the result code.
    r.directive("HOST ADD PICTURE RESOURCE", [](Context&, Arguments& a) {
        a.expectCount(3);
        int16_t file = fileArgument(a, 0);
        int16_t id = idArgument(a, 1);
        Value picture = a.value(2);
        if (picture.type != Type::Picture) fail("HOST ADD PICTURE RESOURCE: " + a.source(2) + " is not a picture");
        return Value::ofLongint(inFile(file, [&]() -> OSErr {
            Handle h = TbNewHandle(static_cast<int32_t>(picture.bytes.size()));
            if (!h) return TbMemError();
            if (!picture.bytes.empty()) std::memcpy(*h, picture.bytes.data(), picture.bytes.size());
            const uint8_t noName[1] = {0};
            TbAddResource(h, kPictureType, id, noName);
            if (OSErr e = TbResError()) {
                TbDisposeHandle(h);
                return e;
            }
            TbSetResAttrs(h, kResPurgeable);
            TbUpdateResFile(file);
            if (OSErr e = TbResError()) return e;  // the file keeps it, to write at its close
            // Written: the file holds the bytes, and the next look-up loads them.
            TbReleaseResource(h);
            return TbResError();
        }));
    });
    // HOST GET PICTURE RESOURCE(file;id;picture): the picture variable refers
    // to the Handle of the file's "PICT" resource `id`, as 4D's memory leaves
    // it: purgeable, and the file's. The variable never disposes of it; the
    // file's close releases it, after which the variable holds a Handle that
    // is no more. Answers the result code (-192: no such resource; the
    // variable is left as it was).
    r.directive("HOST GET PICTURE RESOURCE", [](Context&, Arguments& a) {
        a.expectCount(3);
        int16_t file = fileArgument(a, 0);
        int16_t id = idArgument(a, 1);
        Variable& picture = a.variable(2, VarKind::Picture);
        if (picture.kind() != VarKind::Picture)
            fail("HOST GET PICTURE RESOURCE: " + a.source(2) + " is not a picture variable");
        Handle h = nullptr;
        OSErr err = inFile(file, [&]() -> OSErr {
            h = TbGet1Resource(kPictureType, id);
            OSErr e = TbResError();
            return h ? OSErr(0) : e ? e : OSErr(kResNotFound);
        });
        if (h) picture.refer(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)));
        return Value::ofLongint(err);
    });
}

}  // namespace harness::script
