#pragma once
// Everything an installation of the product leaves on the machine, as one sorted table
// (what → how it is), so two installations can be compared entry by entry: the
// registry values of the product's keys and its Run entry, the files of the folder with
// their sizes, the shortcuts with their targets, and the service.
#include <map>
#include <string>

namespace windowed {

using InstallationSnapshot = std::map<std::string, std::string>;

InstallationSnapshot TakeSnapshot(const std::wstring& installFolder);

}  // namespace windowed
