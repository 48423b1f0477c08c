// Signatures of the plug-in's objects, and the cipher context's form.
#include "script/plugin_objects.h"

#include <cstdint>

namespace harness::script {
namespace {

// Recognises the plug-in's objects by signature. One table gives each object's signature and
// offset; objectIn scans it to name a block, and cipherContextState tests the cipher context's
// entry further, for the complement and the exact size.
struct Form {
    PluginObject object;
    size_t offset;
    const char* signature;
};

constexpr Form kForms[] = {
    {PluginObject::Document, 0, "FILE"},       {PluginObject::TransferSet, 0, "DATV"},
    {PluginObject::CipherContext, 10, "ZQrg"}, {PluginObject::ProgressArea, 0, "ZQpb"},
    {PluginObject::PictureArea, 0, "ZQab"},
};

const Form& formOf(PluginObject object) {
    for (const Form& f : kForms)
        if (f.object == object) return f;
    return kForms[0];
}

uint32_t wordAt(const std::string& bytes, size_t offset) {
    uint32_t w = 0;
    // The lowest address gives the lowest byte, so the bytes grQZ read as the word signatureWord
    // makes from ZQrg.
    for (size_t i = 0; i < 4; ++i) w |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return w;
}

uint32_t signatureWord(const char* signature) {
    uint32_t w = 0;
    for (size_t i = 0; i < 4; ++i) w = (w << 8) | static_cast<unsigned char>(signature[i]);
    return w;
}

bool carries(const std::string& bytes, size_t offset, uint32_t word) {
    // The length comes first, so a short block is no match and is not read past its end; offset 10
    // needs 14 bytes.
    return bytes.size() >= offset + 4 && wordAt(bytes, offset) == word;
}

}  // namespace

PluginObject objectIn(const std::string& firstBytes) {
    for (const Form& f : kForms)
        if (carries(firstBytes, f.offset, signatureWord(f.signature))) return f.object;
    return PluginObject::None;
}

ContextState cipherContextState(const std::string& blob) {
    if (blob.empty()) return ContextState::Empty;
    const Form& context = formOf(PluginObject::CipherContext);
    const uint32_t signature = signatureWord(context.signature);
    // Looked for before the size, so a disposed context of any length reports Disposed.
    if (carries(blob, context.offset, ~signature)) return ContextState::Disposed;
    if (!carries(blob, context.offset, signature)) return ContextState::NoSignature;
    return blob.size() == kCipherContextSize ? ContextState::Live : ContextState::WrongSize;
}

}  // namespace harness::script
