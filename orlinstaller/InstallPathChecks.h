#pragma once
// The first page's folder and disk rules, free of any window: the folder box's "$name$"
// substitution, the folder picker's product sub-folder, what makes a folder usable, the
// folder handed to the scripts, and the free-space arithmetic and message.
#include <cstdint>
#include <string>

namespace orl {

// "$name$" in a folder box text: the first "$" and the next one after it. Only this first
// pair is looked at.
struct FolderVariable {
    bool found = false;
    std::wstring name;   // between the two "$" (may be empty)
    std::wstring token;  // the name with both "$"
};
FolderVariable FindFolderVariable(const std::wstring& text);

// Every occurrence of token replaced by value, scanning past each inserted value so a
// value holding "$" is never substituted again. An empty value leaves text unchanged.
std::wstring SubstituteFolderVariable(const std::wstring& text, const std::wstring& token, const std::wstring& value);

// Whether the text after the last "\\" or "/" (the whole text without either) equals
// name exactly; traces both texts.
bool CheckDir(const std::wstring& folder, const std::wstring& name);

// A folder chosen in the picker made the product's folder: kept when its last component
// already is baseName, otherwise baseName is appended with one separator.
std::wstring FolderWithBaseName(const std::wstring& chosen, const std::wstring& baseName);

// A drive letter and colon at the start (PathGetDriveNumberW): network and relative paths
// are refused without touching anything.
bool HasDriveLetter(const std::wstring& folder);

// Usable as an installation or backup folder: a drive letter, and the folder exists or
// could be created with all its parents (it exists afterwards).
bool IsValidFolder(const std::wstring& folder);

// The folder as the scripts get it: cut to the 260-unit path buffer and one trailing
// backslash removed (a drive root such as "C:\\" keeps it).
std::wstring FolderForScript(const std::wstring& folder);

// Total free bytes of the volume named by the folder's first two characters ("D:"); 0
// when the query fails, so an unknown volume shows as full.
uint64_t FreeBytesOfVolume(const std::wstring& folder);

// global_need_disk_space as read from the script (text), parsed as an unsigned 64-bit
// decimal; a text that holds no number needs nothing.
uint64_t ParseNeededBytes(const std::wstring& text);

// The user's "not enough space" text: the need in MB, computed in single precision,
// with two decimals.
std::wstring FreeSpaceMessage(uint64_t neededBytes);

}  // namespace orl
