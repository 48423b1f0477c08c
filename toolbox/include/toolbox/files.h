// The file family: FileSpec records over Windows paths, file creation and
// the data part of files opened by reference number, the Windows handle behind
// a reference, catalogue and working-directory queries, full paths, special
// folders and the open and save dialogs.
//
// Volumes are drives (A: = -1 ... Z: = -26) and UNC shares (-27 downwards, in
// the order they are first named). Directory IDs are handed out per folder for
// the life of the process; 2 is a volume's root and 1 stands above the roots,
// so a root's own FileSpec is (volume, 1, "C:"). Names are in the
// Windows character set (Windows-1252). Volume 0 with directory 0 is the
// current folder; a full Windows path in the name overrides both.
#pragma once
#include <stddef.h>

#include "toolbox/api.h"

#pragma pack(push, 2)

// A file or folder that may or may not exist: the folder that contains it and
// its name.
struct FileSpec {
    int16_t volume;     // volume reference
    int32_t directory;  // directory ID of the containing folder
    uint8_t name[256];  // Pascal string
};
static_assert(sizeof(FileSpec) == 262, "FileSpec is 262 bytes");
static_assert(offsetof(FileSpec, volume) == 0, "");
static_assert(offsetof(FileSpec, directory) == 2, "");
static_assert(offsetof(FileSpec, name) == 6, "");

// The catalogue query: what is known of an item named by (volume, directory,
// name), or with index -1 of the folder `directory` itself.
struct CatalogQuery {
    uint8_t reserved0[16];
    OSErr result;    // also the function's answer
    uint8_t* name;   // in: the name (index 0); out with index -1: the folder's name, when not null
    int16_t volume;  // in
    uint8_t reserved24[4];
    int16_t index;       // in: 0 = look up by name, -1 = the folder itself
    uint8_t attributes;  // out: kCatalogFolder for a folder
    uint8_t reserved31[17];
    int32_t directory;   // in: the containing folder (index 0) or the folder (index -1);
                         // out: a folder's own directory ID, a file's containing folder
    int32_t dataLength;  // out: a file's length in bytes (0 for folders; saturated at 2^31 - 1)
    int32_t parent;      // out: the directory ID of the containing folder
};
static_assert(sizeof(CatalogQuery) == 60, "");
static_assert(offsetof(CatalogQuery, reserved0) == 0, "");
static_assert(offsetof(CatalogQuery, result) == 16, "");
static_assert(offsetof(CatalogQuery, name) == 18, "");
static_assert(offsetof(CatalogQuery, volume) == 22, "");
static_assert(offsetof(CatalogQuery, reserved24) == 24, "");
static_assert(offsetof(CatalogQuery, index) == 28, "");
static_assert(offsetof(CatalogQuery, attributes) == 30, "");
static_assert(offsetof(CatalogQuery, reserved31) == 31, "");
static_assert(offsetof(CatalogQuery, directory) == 48, "");
static_assert(offsetof(CatalogQuery, dataLength) == 52, "");
static_assert(offsetof(CatalogQuery, parent) == 56, "");

// The working-directory query: the real volume and directory behind a
// working-directory reference (the form older hosts' dialogs answer with).
struct WorkingDirectoryQuery {
    uint8_t reserved0[16];
    OSErr result;    // also the function's answer
    uint8_t* name;   // out when not null: the volume's name
    int16_t volume;  // in: a working-directory reference (or a plain volume reference)
    uint8_t reserved24[2];
    int16_t index;       // in: 0
    int32_t process;     // in: 0
    int16_t realVolume;  // out
    uint8_t reserved34[14];
    int32_t directory;  // out
};
static_assert(sizeof(WorkingDirectoryQuery) == 52, "");
static_assert(offsetof(WorkingDirectoryQuery, reserved0) == 0, "");
static_assert(offsetof(WorkingDirectoryQuery, result) == 16, "");
static_assert(offsetof(WorkingDirectoryQuery, name) == 18, "");
static_assert(offsetof(WorkingDirectoryQuery, volume) == 22, "");
static_assert(offsetof(WorkingDirectoryQuery, reserved24) == 24, "");
static_assert(offsetof(WorkingDirectoryQuery, index) == 26, "");
static_assert(offsetof(WorkingDirectoryQuery, process) == 28, "");
static_assert(offsetof(WorkingDirectoryQuery, realVolume) == 32, "");
static_assert(offsetof(WorkingDirectoryQuery, reserved34) == 34, "");
static_assert(offsetof(WorkingDirectoryQuery, directory) == 48, "");

// What the open and save dialogs answer. A cancelled dialog answers good = 0.
struct FileDialogReply {
    uint8_t good;       // 1 when the user chose an item
    uint8_t replacing;  // save dialog: the chosen file exists
    FourCC type;        // 0: Windows keeps no file types
    FileSpec file;      // the chosen item
    int16_t script;     // -1
    uint8_t reserved270[10];
};
static_assert(sizeof(FileDialogReply) == 280, "");
static_assert(offsetof(FileDialogReply, good) == 0, "");
static_assert(offsetof(FileDialogReply, replacing) == 1, "");
static_assert(offsetof(FileDialogReply, type) == 2, "");
static_assert(offsetof(FileDialogReply, file) == 6, "");
static_assert(offsetof(FileDialogReply, script) == 268, "");
static_assert(offsetof(FileDialogReply, reserved270) == 270, "");

// The chosen item as the dialogs of hosts older than 0x0650 answer it: a
// working-directory reference in place of the volume, the name two bytes early.
struct WorkingDirectorySpec {
    int16_t workingDirectory;
    uint8_t reserved2[2];
    uint8_t name[256];
};
static_assert(sizeof(WorkingDirectorySpec) == 260, "");
static_assert(offsetof(WorkingDirectorySpec, workingDirectory) == 0, "");
static_assert(offsetof(WorkingDirectorySpec, reserved2) == 2, "");
static_assert(offsetof(WorkingDirectorySpec, name) == 4, "");
static_assert(sizeof(WorkingDirectorySpec) <= sizeof(FileSpec), "");

#pragma pack(pop)

enum : uint8_t { kCatalogFolder = 0x10 };  // attribute bit of folders

enum : int8_t {
    kReadPermission = 1,
    kReadWritePermission = 3,
};

// Position modes of TbSetFilePosition.
enum : int16_t {
    kFromStart = 1,
    kFromEnd = 2,
    kFromCurrent = 3,
};

constexpr int16_t kOnSystemDisk = -32768;        // volume of TbFindFolder: the system disk
constexpr FourCC kTemporaryFolder = 0x74656D70;  // 'temp': temporary items

// Makes the FileSpec of (volume, directory, name or partial path) in
// `location`: 0 when the item exists, -43 when it is missing in an existing
// folder, -120 when the folder is missing, -37 for a name Windows cannot hold,
// -35 for an unknown volume. A folder named with or without a trailing
// backslash gives the folder's own FileSpec. `location` may be the source of
// `name` (made canonical in place).
TB_API OSErr TbMakeFileSpec(int16_t volume, int32_t directory, const uint8_t* name, FileSpec* location);

// The full path of (directory, volume, name) as a C string in `path` of
// `capacity` bytes: -37 when it does not fit, -120 for an unknown folder.
TB_API OSErr TbGetFullPath(int32_t directory, int16_t volume, const uint8_t* name, char* path, int32_t capacity);

// The special folder `type` of `volume` (kOnSystemDisk for the system disk).
// Only temporary items are known; with `create` a missing folder is created.
TB_API OSErr TbFindFolder(int16_t volume, FourCC type, int create, int16_t* foundVolume, int32_t* foundDirectory);

// Creates an empty file. Windows keeps no creator, type or script: they are
// accepted and dropped. -48 when the item exists.
TB_API OSErr TbCreateFile(const FileSpec* location, FourCC creator, FourCC type, int16_t script);

// Opens a file's data with kReadPermission or kReadWritePermission; the file
// reference number goes to `refNum`. The position starts at 0.
TB_API OSErr TbOpenDataFork(const FileSpec* location, int8_t permission, int16_t* refNum);
TB_API OSErr TbCloseFile(int16_t refNum);

// Read and write at the current position. `count` holds the bytes asked for
// and receives the bytes done: reading short of it answers -39, a full disk -34.
TB_API OSErr TbReadFile(int16_t refNum, int32_t* count, void* buffer);
TB_API OSErr TbWriteFile(int16_t refNum, int32_t* count, const void* buffer);

TB_API OSErr TbGetFileLength(int16_t refNum, int32_t* length);
// Sets the length; a position past the new end moves to the end.
TB_API OSErr TbSetFileLength(int16_t refNum, int32_t length);
TB_API OSErr TbGetFilePosition(int16_t refNum, int32_t* position);
// Moves the position: past the end it stops at the end and answers -39,
// before the start it stays and answers -40.
TB_API OSErr TbSetFilePosition(int16_t refNum, int16_t mode, int32_t offset);

// The Windows handle behind a file reference (INVALID_HANDLE_VALUE when none),
// and the file reference that owns a Windows handle (-1 when none).
TB_API void* TbGetFileHandle(int16_t refNum);
TB_API int16_t TbGetFileRefOfHandle(void* osHandle);

TB_API OSErr TbGetCatalogInfo(CatalogQuery* query);
TB_API OSErr TbGetWorkingDirectoryInfo(WorkingDirectoryQuery* query);

// Dialogs. The start folder of the next dialog: the negated volume reference
// and a directory ID; (0, 0) leaves it to the dialog.
TB_API void TbSetFileDialogStart(int16_t negatedVolume, int32_t directory);
// Hands the file types the next open dialog offers (first character the most
// significant byte). `count` up to 64 are kept.
TB_API void TbPrepareTypeList(int16_t count, int32_t reserved, const FourCC* types);
// The open dialog: `typeCount` -1 shows all files. `where` is the dialog's
// position ((-1, -1) = the default place); the hooks are not supported and
// must be null. Fills `reply`; good = 0 when the user cancelled.
TB_API void TbOpenFileDialog(void* fileFilter, int16_t typeCount, const FourCC* types, FileDialogReply* reply,
                             int16_t dialogID, int32_t where, void* dialogHook, void* eventFilter, void* activationList,
                             void* activationProc, void* userData);
TB_API void TbSaveFileDialog(const uint8_t* prompt, const uint8_t* defaultName, FileDialogReply* reply,
                             int16_t dialogID, int32_t where, void* dialogHook, void* eventFilter, void* activationList,
                             void* activationProc, void* userData);
