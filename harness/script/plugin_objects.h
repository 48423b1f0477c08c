// The plug-in's objects as the host sees them in the Handles it keeps for a
// method: each carries a four-character signature at a fixed place, stored as
// a 32-bit integer in the machine's byte order (so reversed in memory), and a
// disposed one the signature's bitwise complement. The one place the host
// knows these forms, for its leak reports and its warnings.
#pragma once
#include <cstddef>
#include <string>

namespace harness::script {

enum class PluginObject { None, Document, TransferSet, CipherContext, ProgressArea, PictureArea };

// Which object the first bytes of a block are, by their signature.
PluginObject objectIn(const std::string& firstBytes);

// A cipher context (the same form as a saved random state): a BLOB of
// exactly this size with its signature at byte 10.
constexpr size_t kCipherContextSize = 2078;

enum class ContextState {
    Live,         // a context the cipher commands work with
    Empty,        // an empty BLOB (what CipherDispose leaves)
    Disposed,     // the marker a disposed context carries
    WrongSize,    // the signature, but not a context's size
    NoSignature,  // bytes of something else
};
ContextState cipherContextState(const std::string& blob);

}  // namespace harness::script
