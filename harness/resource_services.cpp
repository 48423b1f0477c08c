// The host's side of the plug-in's resources: it opens the plug-in's resource
// file Lathe.RSR (beside Lathe.4DX) at start-up, for reading, on top of the
// resource chain and current, answers selector 159 with its reference, and
// closes it at shut-down.
#include "host.h"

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
    serve(159, [this](HostBlock& b) {
        b.resourceFile = options_.ownResourceFile ? *options_.ownResourceFile : pluginResourceFile_;
    });
}

}  // namespace harness
