#pragma once
// Shared by the payload tests: fixture bytes, the sample payload as packed into this
// program's resources, folder listings and the traces this process sends.
#include <map>
#include <string>
#include <vector>

#include "tests/support/TraceRecorder.h"

namespace payloadtest {

std::string Fixture(const std::wstring& name);
// Every .7z file under fixtures/<folder> (none when the folder does not exist).
std::vector<std::wstring> FixtureFiles(const std::wstring& folder);

// The bytes of a "_7Z" resource of this program with the standard signature restored.
std::string ArchiveResource(const wchar_t* name);

// Relative path -> contents of every file under root; folders appear as "dir\\" -> "".
using Tree = std::map<std::wstring, std::string>;
Tree ReadTree(const std::wstring& root);
// The sample folder that the build packs into APP.7Z.
const Tree& SampleTree();

}  // namespace payloadtest
