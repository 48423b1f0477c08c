// The resource family: resource files in the classic layout (a header, the
// data as length-prefixed blocks, and a map of types, references and names),
// kept open in a chain. Look-ups go through the current file alone (the "1"
// calls) or through the chain: the current file, then the files opened
// before it. Every call leaves its result code for TbResError.
//
// Resource data lives in Handles of the memory family. The resource map owns
// them: release them with TbReleaseResource, never dispose of them, unless
// TbRemoveResource or TbDetachResource has handed them back.
#pragma once
#include "toolbox/api.h"

// Resource result codes; the memory and file ones a resource call may also
// give are in toolbox/api.h.
enum : OSErr {
    kResNotFound = -192,
    kResFileNotOpen = -193,   // no open resource file has that reference
    kResAddFailed = -194,     // a Handle that is already a resource, a duplicate type and ID, a map too large
    kResRemoveFailed = -196,  // not a resource, or a protected one
    kResAttrErr = -198,       // a protected resource, or releasing unwritten changes
    kResMapReadErr = -199,    // a malformed file: offsets, lengths or lists outside its bytes
};

// Resource attributes, as the map stores them.
enum : uint8_t {
    kResSysHeap = 0x40,
    kResPurgeable = 0x20,
    kResLocked = 0x10,
    kResProtected = 0x08,
    kResPreload = 0x04,
    kResChanged = 0x02,
};

// Resource file attributes.
enum : uint16_t {
    kMapReadOnly = 0x80,
    kMapCompact = 0x40,
    kMapChanged = 0x20,
};

// Permissions of TbOpenResFile.
enum : int8_t {
    kResReadPermission = 1,
    kResReadWritePermission = 3,
};

// Files. References are positive; -1 means none. Opening a file that is
// already open answers its reference. A file opened goes on top of the chain
// and becomes current.
TB_API int16_t TbOpenResFile(const char* path, int8_t permission);
// Creates a file holding an empty resource map (-48 when a non-empty file
// already stands at the path). Does not open it.
TB_API void TbCreateResFile(const char* path);
// Writes the file's changes, disposes of its resources' Handles and takes it
// out of the chain. When the current file closes, the one opened before it
// becomes current (or, with none before it, the newest one left).
TB_API void TbCloseResFile(int16_t file);
// Writes the changes of a file: the new file is written beside the old one and
// replaces it in one step, so a failed write leaves the old file whole.
TB_API void TbUpdateResFile(int16_t file);
TB_API int16_t TbCurResFile(void);       // -1 when no file is open
TB_API void TbUseResFile(int16_t file);  // 0: the oldest open file, the bottom of the chain
TB_API uint16_t TbGetResFileAttrs(int16_t file);
TB_API void TbSetResFileAttrs(int16_t file, uint16_t attributes);

// Automatic loading: while off, look-ups answer Handles whose data is not
// loaded (null master pointer) until TbLoadResource loads them.
TB_API void TbSetResLoad(int load);
TB_API int TbGetResLoad(void);
TB_API OSErr TbResError(void);

// Look-ups. A resource whose Handle was purged is loaded again (when loading
// is on). Names compare without regard to the case of ASCII letters.
TB_API Handle TbGetResource(FourCC type, int16_t id);
TB_API Handle TbGet1Resource(FourCC type, int16_t id);
TB_API Handle TbGetNamedResource(FourCC type, const uint8_t* name);
TB_API Handle TbGet1NamedResource(FourCC type, const uint8_t* name);
// Enumeration of the current file: types and resources numbered from 1.
TB_API int16_t TbCount1Types(void);
TB_API FourCC TbGet1IndType(int16_t index);
TB_API int16_t TbCount1Resources(FourCC type);
TB_API Handle TbGet1IndResource(FourCC type, int16_t index);
// The smallest ID from 128 up that the current file does not use for the type.
TB_API int16_t TbUnique1ID(FourCC type);

// Information about a resource Handle. `name` receives a Pascal string (256 bytes).
TB_API void TbGetResInfo(Handle resource, int16_t* id, FourCC* type, uint8_t* name);
TB_API void TbSetResInfo(Handle resource, int16_t id, const uint8_t* name);
TB_API uint8_t TbGetResAttrs(Handle resource);
TB_API void TbSetResAttrs(Handle resource, uint8_t attributes);
TB_API int32_t TbGetResourceSizeOnDisk(Handle resource);
TB_API int16_t TbHomeResFile(Handle resource);

// Changes to the current file (it must be open for writing: -61 otherwise).
// The Handle becomes the resource's; names of length 0 mean no name.
TB_API void TbAddResource(Handle data, FourCC type, int16_t id, const uint8_t* name);
// Takes the resource out of its file; its Handle is the caller's again.
TB_API void TbRemoveResource(Handle resource);
// Marks the resource's data as changed, to be written with the file's changes.
TB_API void TbChangedResource(Handle resource);

// The Handle's data: release frees it (the map keeps the resource, a later
// look-up loads it again; a resource with unwritten changes is kept, -198);
// detach hands the Handle to the caller; load reads the data of a purged or
// unloaded resource again.
TB_API void TbReleaseResource(Handle resource);
TB_API void TbDetachResource(Handle resource);
TB_API void TbLoadResource(Handle resource);
