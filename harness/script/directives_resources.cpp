// HOST directives for resource files: the host opens or creates a resource
// file for a method script (on top of the chain, current), makes a file
// current, tells the current one and the plug-in's own, and closes a file.
// Files a script leaves open are closed, their changes written, when it ends.
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"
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
        int32_t file = a.longint(0);
        if (file < -32768 || file > 32767) fail("HOST USE RESOURCE FILE takes a resource file reference");
        TbUseResFile(static_cast<int16_t>(file));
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
        int32_t file = a.longint(0);
        if (file < -32768 || file > 32767) fail("HOST CLOSE RESOURCE FILE takes a resource file reference");
        return Value::ofLongint(c.host().closeResourceFile(static_cast<int16_t>(file)));
    });
}

}  // namespace harness::script
