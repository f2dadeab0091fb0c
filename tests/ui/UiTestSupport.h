#pragma once
// Shared by the UI tests: the generated skin fixture and small helpers.
#include <string>
#include <vector>

#include "ui/core/CMarkup.h"

namespace uitest {

// Windows path of the generated skin folder (skin.zip and plain/).
std::wstring SkinDir();
std::wstring SkinZipPath();
std::wstring FixtureDir();
std::string ReadBytes(const std::wstring& path);
// The plain copy of an archive entry (by cleaned name).
std::string PlainFile(const std::string& cleanName);
// Files of a folder matching a pattern (e.g. L"*.xml"), full paths.
std::vector<std::wstring> ListFiles(const std::wstring& dir, const std::wstring& pattern);

// A compact dump of a parsed tree: name[a=v;...](text){children}, siblings joined by ','.
std::wstring DumpTree(SkinUI::CMarkup& doc);

// The skin archive of the fixture, handed over from memory as the installer does.
void UseSkinArchive(const std::wstring& password = L"skin-pw");
// Forget every process-wide skin setting (archive, resource path, shared tables).
void ResetSkin();

}  // namespace uitest
