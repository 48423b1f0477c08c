// The stand-in host's core: plug-in loading, the callback and its services,
// events and command calls.
#include "stand_in/stand_in_host.h"

#include <cstring>
#include <utility>

#include "faults/io_faults.h"
#include "forms/host_operations.h"
#include "lathe/result_codes.h"
#include "pe/plugin_imports.h"
#include "server/server_services.h"
#include "services/system_services.h"
#include "stand_in/answer_log.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace harness {
namespace {
Host* liveHost = nullptr;
int32_t enteredSelector = 0;  // Host::entered()
bool isEntered = false;
}  // namespace

std::string programDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

Host::Host(HostOptions options) : options_(std::move(options)) { installStandardServices(); }

Host::~Host() {
    clientServer.reset();
    if (dataHandle_) shutDown();
    closePluginResources();
    for (int16_t file : std::vector<int16_t>(openedResourceFiles_)) closeResourceFile(file);
    if (module_) FreeLibrary(module_);
    if (liveHost == this) liveHost = nullptr;
}

Host* Host::current() { return liveHost; }

bool Host::entered(int32_t* selector) {
    *selector = enteredSelector;
    return isEntered;
}

void Host::activate() { liveHost = this; }

std::string Host::pluginDirectory() const {
    std::string path = options_.pluginPath.empty() ? programDirectory() + "Lathe\\Lathe.4DX" : options_.pluginPath;
    return path.substr(0, path.find_last_of("\\/") + 1);
}

bool Host::load(std::string* error) {
    std::string path = options_.pluginPath;
    if (path.empty()) {
        const char* env = std::getenv("LATHE_PLUGIN");
        path = env && *env ? env : programDirectory() + "Lathe\\Lathe.4DX";
        options_.pluginPath = path;
    }
    std::string unresolved;
    if (!checkPluginImports(path, &unresolved)) {
        *error = path + ": cannot load the plug-in: " + unresolved;
        return false;
    }
    module_ = LoadLibraryA(path.c_str());
    // Only Lathe's own answers count for its reference, not a test plug-in's.
    notesAnswers_ = _stricmp(path.c_str(), (programDirectory() + "Lathe\\Lathe.4DX").c_str()) == 0;
    if (!module_) {
        *error = path + ": cannot load the plug-in (Windows error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    io_faults::install(module_);
    entry_ = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(module_, "DaziDIzod")));
    if (!entry_) {
        *error = path + ": no entry point DaziDIzod";
        return false;
    }
    return declarations_.load(pluginDirectory() + "Lathe.commands", error);
}

int32_t Host::startUp(bool passOnArmedFailure) {
    std::memset(&init_, 0, sizeof init_);
    init_.block.hostVersion = options_.version;
    init_.block.callHost = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Host::callHostEntry));
    if (!dataHandle_) openPluginResources();
    const int32_t armed = passOnArmedFailure ? std::exchange(pendingAllocationFailure_, 0) : 0;
    int32_t answer = event(kEventStartUp, kUntouchedSlot, &init_.block);
    if (armed) pendingAllocationFailure_ = armed;
    return answer;
}

void Host::shutDown() {
    forms.closeAll();  // 4D closes its forms, and their areas go, before the plug-in ends
    event(kEventShutDown);
    closePluginResources();
}

int32_t Host::event(HostEvent selector, int32_t slot, void* block) {
    liveHost = this;
    int32_t result = slot;
    enter(selector, block, &result);
    return result;
}

// The plug-in runs from here until it returns, apart from the host services
// it calls back: the fail sweeps count only its own allocations and file calls.
void Host::enter(int32_t selector, void* block, int32_t* result) {
    // The selector running, for a crash report; entries nest.
    const int32_t outerSelector = enteredSelector;
    const bool outerEntered = isEntered;
    enteredSelector = selector;
    isEntered = true;
    enterPlugin([&] { entry_(selector, block, &dataHandle_, result); });
    enteredSelector = outerSelector;
    isEntered = outerEntered;
}

void Host::enterPlugin(const std::function<void()>& f) {
    liveHost = this;
    // An entry made while another runs (a command of a method the plug-in
    // called) leaves the outer entry's failure where it is.
    const int32_t failIn = pendingAllocationFailure_;
    pendingAllocationFailure_ = 0;
    if (failIn) TbTestFailAllocation(failIn);
    int was = TbTestSetPluginRunning(1);
    f();
    TbTestSetPluginRunning(was);
    if (failIn) TbTestFailAllocation(0);
}

int32_t Host::call(int32_t selector, const std::vector<void*>& arguments, int32_t slot) {
    if (aroundCall) {
        // Unset meanwhile: the call it makes, and any the host makes inside
        // it, go straight to the plug-in.
        CallCheck check = std::move(aroundCall);
        int32_t answer = check(selector, [&] { return call(selector, arguments, slot); });
        aroundCall = std::move(check);
        return answer;
    }
    liveHost = this;
    std::vector<void*> params(arguments);
    params.resize(arguments.size() + 8, nullptr);  // room for arguments a handler reads past the declared ones
    if (pendingNullArgument_ > 0 && static_cast<size_t>(pendingNullArgument_) <= params.size())
        params[static_cast<size_t>(pendingNullArgument_) - 1] = nullptr;
    pendingNullArgument_ = 0;
    int32_t result = slot;
    enter(selector, params.data(), &result);
    // A slot left as the host preset it is no answer (commands that answer
    // nothing, and those whose answer goes to R*).
    if (notesAnswers_ && result != slot) noteAnswer(selector, result);
    return result;
}

void Host::serve(HostSelector selector, Service service) { services_[selector] = std::move(service); }

int Host::callCount(HostSelector selector) const {
    auto it = counts_.find(selector);
    return it == counts_.end() ? 0 : it->second;
}

void __stdcall Host::callHostEntry(int32_t selector, HostBlock* block) {
    int was = TbTestSetPluginRunning(0);
    if (liveHost) liveHost->dispatch(selector, *block);
    TbTestSetPluginRunning(was);
}

void Host::dispatch(int32_t selector, HostBlock& block) {
    ++counts_[selector];
    auto it = services_.find(selector);
    if (it == services_.end()) {
        unserved_.push_back(selector);
        block.result = -1;
        return;
    }
    it->second(block);
}

void Host::installStandardServices() {
    serve(kHostFlags, [this](HostBlock& b) { b.value272 = static_cast<int32_t>(options_.flags); });
    installResourceServices();
    serve(kHostIdentifier, [this](HostBlock& b) {
        if (identifierFails) return;  // the preset -1 stays
        b.result = 0;
        b.value272 = options_.hostIdentifier;
    });
    serve(kHostGetHandle, [this](HostBlock& b) {
        auto it = handles.find(b.number);
        if (it == handles.end()) {
            b.result = -1;
            return;
        }
        Handle h = nullptr;
        OSErr err = TbPtrToHandle(it->second.data(), &h, static_cast<int32_t>(it->second.size()));
        b.result = err;
        if (err == 0) b.handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
    });
    serve(kHostPutHandle, [this](HostBlock& b) {
        Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(b.handle));
        if (!TbIsLiveHandle(b.handle) || !*h) {
            b.result = kMissingHandle;
            return;
        }
        handles[b.number].assign(*h, *h + TbGetHandleSize(h));
        b.result = 0;
    });
    serve(kHostGetFlag, [this](HostBlock& b) {
        b.result = 0;
        b.value272 = hostFlag;
    });
    serve(kHostSetFlag, [this](HostBlock& b) { hostFlag = b.value272; });
    installDocumentServices(*this);
    installSystemServices(*this);
    installProcessServices(*this);
    installOperationServices(*this);
    serve(kHostGetVariable, [this](HostBlock& b) {
        ValueRecord value{};
        std::string name(reinterpret_cast<const char*>(b.name + 1), b.name[0]);
        if (!readVariable || !b.handle || !readVariable(name, value)) {
            b.result = -1;  // no such variable
            return;
        }
        *reinterpret_cast<ValueRecord*>(static_cast<uintptr_t>(b.handle)) = value;
        b.result = 0;
    });
    installServerServices(*this);
    installPrintingServices(*this);
}

}  // namespace harness
