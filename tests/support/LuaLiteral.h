#pragma once
#include <string>

namespace orltest {

// A Lua string literal for any text (its UTF-8 bytes, each escaped), so paths with
// backslashes, quotes or brackets can be put into test scripts as they are.
std::string LuaLiteral(const std::wstring& text);

}  // namespace orltest
