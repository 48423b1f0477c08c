// The host's side of the plug-in's resources: it opens the plug-in's resource
// file Lathe.RSR (beside Lathe.4DX) at start-up, for reading, on top of the
// resource chain and current, answers kHostOwnResourceFile with its reference, and
// closes it at shut-down. It also opens other resource files on request.
#include "stand_in/stand_in_host.h"

#include <algorithm>

#include "toolbox/resources.h"

namespace harness {

void Host::openPluginResources() {
    if (pluginResourceFile_ > 0) return;
    std::string path = pluginDirectory() + "Lathe.RSR";
    pluginResourceFile_ = TbOpenResFile(path.c_str(), kResReadPermission);
}

void Host::closePluginResources() {
    if (pluginResourceFile_ <= 0) return;
    TbCloseResFile(pluginResourceFile_);
    pluginResourceFile_ = -1;
}

void Host::installResourceServices() {
    serve(kHostOwnResourceFile, [this](HostBlock& b) {
        b.resourceFile = options_.ownResourceFile ? *options_.ownResourceFile : pluginResourceFile_;
    });
}

int16_t Host::openResourceFile(const std::string& path, bool forWriting) {
    int16_t file = TbOpenResFile(path.c_str(), forWriting ? kResReadWritePermission : kResReadPermission);
    if (file < 0) return TbResError();
    if (std::find(openedResourceFiles_.begin(), openedResourceFiles_.end(), file) == openedResourceFiles_.end())
        openedResourceFiles_.push_back(file);
    return file;
}

int16_t Host::createResourceFile(const std::string& path) {
    TbCreateResFile(path.c_str());
    if (OSErr e = TbResError()) return e;
    return openResourceFile(path, true);
}

int16_t Host::closeResourceFile(int16_t file) {
    auto it = std::find(openedResourceFiles_.begin(), openedResourceFiles_.end(), file);
    if (it == openedResourceFiles_.end()) return kResFileNotOpen;  // not one of these: the plug-in's stays open
    openedResourceFiles_.erase(it);
    TbCloseResFile(file);
    return TbResError();
}

}  // namespace harness
