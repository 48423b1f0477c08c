// The stand-in 4D host: loads the plug-in as 4D does, serves its callback,
// keeps its data handle variable, sends host events and calls commands with
// their arguments laid out as 4D lays them out.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/desktop.h"
#include "forms/forms.h"
#include "forms/host_operations.h"
#include "forms/host_printing.h"
#include "lathe/entry_point.h"
#include "lathe/host_block.h"
#include "lathe/init_block.h"
#include "services/process_services.h"
#include "stand_in/declarations.h"
#include "stand_in/dialog_answers.h"
#include "stand_in/dialog_record.h"
#include "stand_in/processes.h"

namespace harness {

class ClientServerSession;

struct HostOptions {
    std::string pluginPath;     // empty: Lathe\Lathe.4DX beside the running program
    uint32_t version = 0x0700;  // the InitBlock's version word
    uint32_t flags = 0;         // answer of kHostFlags (bit 25 server, bit 26 client)
    // Answer of kHostOwnResourceFile. Unset: the reference of the plug-in's resource
    // file Lathe.RSR, which the host opens beside the plug-in at start-up
    // (-1 when there is none).
    std::optional<int16_t> ownResourceFile;
    int32_t hostIdentifier = 0x4C617468;  // answer of kHostIdentifier
};

class Host {
public:
    using Service = std::function<void(HostBlock&)>;

    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads the plug-in and reads its command declaration.
    bool load(std::string* error);
    bool loaded() const { return module_ != nullptr; }

    // Host events. Each answers the result slot as the plug-in left it; the
    // slot starts at `slot` (the host passes some values in it).
    // A start-up the method did not ask for (before its first command) passes
    // an armed allocation failure on to the entry the method makes.
    int32_t startUp(bool passOnArmedFailure = false);
    void shutDown();
    int32_t event(HostEvent selector, int32_t slot = kUntouchedSlot, void* block = nullptr);

    // Calls command `selector` with CommandParams built from `arguments`
    // (addresses of the arguments' storage); answers the result slot, which
    // starts at `slot` (R* for real and string results).
    int32_t call(int32_t selector, const std::vector<void*>& arguments, int32_t slot = kUntouchedSlot);

    // Runs f as an entry into the plug-in other than its entry point (a
    // callback it handed over, such as the progress callback), as Host::call
    // runs a command: this host's callback live, the fail sweeps counting the
    // plug-in's allocations, an armed allocation failure met there.
    void enterPlugin(const std::function<void()>& f);
    // The n-th allocation of the next entry into the plug-in fails (1 = its
    // first): a command, an area event or a call of a callback. A failure the
    // entry does not reach lapses with it; 0 disarms.
    void failAllocationInNextEntry(int32_t n) { pendingAllocationFailure_ = n > 0 ? n : 0; }
    // The next command call passes a null address for argument n (1 = the
    // first), as a damaged parameter block would hold it; 0: none.
    void nullArgumentInNextCall(int32_t n) { pendingNullArgument_ = n > 0 ? n : 0; }
    // After each area event and each call of a callback the plug-in handed
    // over (the entries that are no command of a method), with what it was,
    // as "ProgressAreaProc event 16": for observers such as the fail sweeps.
    std::function<void(const std::string& entry)> afterPluginEvent;
    // When set, every command call (also an area event of a form) goes
    // through it: it gets the selector and the call, which it must make and
    // whose answer it answers. The plug-in fixture checks each call so.
    using CallCheck = std::function<int32_t(int32_t selector, const std::function<int32_t()>& call)>;
    CallCheck aroundCall;

    // Callback services: replaces or adds the handler of a host selector.
    void serve(HostSelector selector, Service service);
    // Selectors the plug-in called that the host does not serve.
    const std::vector<int32_t>& unservedSelectors() const { return unserved_; }
    int callCount(HostSelector selector) const;

    uint32_t& dataHandle() { return dataHandle_; }
    InitBlock& initBlock() { return init_.block; }
    HostOptions& options() { return options_; }
    const Declarations& declarations() const { return declarations_; }
    std::string pluginDirectory() const;
    // The reference of Lathe.RSR while the plug-in is started, else -1.
    int16_t pluginResourceFile() const { return pluginResourceFile_; }
    // Other resource files the host opens (for method scripts): each answers
    // the file's reference or a negative result code. Files still open when
    // the host goes are closed, their changes written.
    int16_t openResourceFile(const std::string& path, bool forWriting);
    int16_t createResourceFile(const std::string& path);  // creates the file and opens it for writing
    int16_t closeResourceFile(int16_t file);              // answers the result code

    // Host state the services keep.
    int32_t hostFlag = 0;                          // kHostGetFlag and kHostSetFlag
    bool identifierFails = false;                  // kHostIdentifier answers an error
    std::map<int16_t, std::vector<char>> handles;  // kHostGetHandle and kHostPutHandle
    std::string document;                          // the host variable DOCUMENT (host text; kHostSetVariable sets it)
    // File dialogs: queued answers first; with nothing queued an interactive
    // host shows the Windows dialogs and a test host cancels.
    DialogAnswers dialogs;
    DialogRecord lastDialog;         // what the last dialog asked for
    bool manualClock = false;        // the Toolbox clock moves only when told
    std::function<void()> idleHook;  // run by kHostIdle while the plug-in waits
    // The server process and the link to it that a method script starts;
    // ended first when the host goes.
    std::shared_ptr<ClientServerSession> clientServer;
    Desktop desktop;               // screens and the host's own windows
    Processes processes;           // 4D processes and their states (kHostPauseProcess, kHostResumeProcess)
    ProjectMethods methods;        // the application's methods (kHostMethodReference, kHostCallMethod)
    Forms forms{*this};            // form windows with plug-in areas; closed before shut-down
    ProgressHook progressHook;     // the progress callback kHostProgressHook installed
    OperationSettings operations;  // the method scripts' long operations
    // Reads a variable of the running process for kHostGetVariable (a method
    // language provides it); false when there is none of that name.
    std::function<bool(const std::string& name, ValueRecord& value)> readVariable;
    HostPrinting printing;  // the printer and the current print record

    // The plug-in's entry point; null before load().
    using EntryPoint = EntryPointProc;
    EntryPoint entryPoint() const { return entry_; }

    static constexpr int32_t kUntouchedSlot = 0x5A5A5A5A;  // shows that the plug-in left the slot alone

    // The host whose callback is live (one per process at a time).
    static Host* current();
    // The selector of the innermost entry into the plug-in now running, for
    // a crash report; false when none is.
    static bool entered(int32_t* selector);
    // Makes this host's callback the live one, before it calls into the
    // plug-in other than through its entry point (the progress callback).
    void activate();

private:
    static void __stdcall callHostEntry(int32_t selector, HostBlock* block);
    void enter(int32_t selector, void* block, int32_t* result);
    void dispatch(int32_t selector, HostBlock& block);
    void installStandardServices();
    void installResourceServices();
    void openPluginResources();
    void closePluginResources();
    friend void installDocumentServices(Host& host);

    HostOptions options_;
    HMODULE module_ = nullptr;
    EntryPoint entry_ = nullptr;
    bool notesAnswers_ = false;  // the plug-in is the package's Lathe.4DX
    Declarations declarations_;
    uint32_t dataHandle_ = 0;
    // The start-up record as the host holds it: what the plug-in reads and
    // writes, then the host's own part.
    struct {
        InitBlock block;
        uint8_t hostPart[44];
    } init_{};
    static_assert(sizeof(init_) == 64 && offsetof(decltype(init_), hostPart) == sizeof(InitBlock));
    std::map<int32_t, Service> services_;
    std::map<int32_t, int> counts_;
    std::vector<int32_t> unserved_;
    int16_t pluginResourceFile_ = -1;
    std::vector<int16_t> openedResourceFiles_;
    int32_t pendingAllocationFailure_ = 0;
    int32_t pendingNullArgument_ = 0;
};

// The folder of the running program, with a trailing backslash.
std::string programDirectory();

}  // namespace harness
