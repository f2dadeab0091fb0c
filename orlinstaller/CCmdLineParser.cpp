#include "orlinstaller/CCmdLineParser.h"

namespace {

bool isTrimmed(wchar_t c) { return c == L' ' || c <= 0x1D; }

std::wstring trimValue(const std::wstring& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    std::wstring value = text.substr(begin, end - begin);
    if (value.size() > 1 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

CCmdLineParser::CCmdLineParser(const std::wstring& commandLine) : commandLine_(commandLine) {
    size_t pos = 0;
    while (pos < commandLine_.size()) {
        // 1. The next piece runs up to the next "/"; runs of "/" give no empty piece.
        size_t slash = commandLine_.find(L'/', pos);
        if (slash == pos) {
            ++pos;
            continue;
        }
        if (slash == std::wstring::npos) slash = commandLine_.size();
        const std::wstring piece = commandLine_.substr(pos, slash - pos);
        pos = slash;
        // 2. Name up to the first space; the rest, trimmed and unquoted, is the value.
        const size_t space = piece.find(L' ');
        if (space == std::wstring::npos)
            switches_[piece].clear();
        else
            switches_[piece.substr(0, space)] = trimValue(piece.substr(space));
    }
}

bool CCmdLineParser::GetSwitch(const std::wstring& name, std::wstring& value) const {
    value.clear();
    auto it = switches_.find(name);
    if (it == switches_.end()) return false;
    value = it->second;
    return true;
}
