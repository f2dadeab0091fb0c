/*
 * Escapes every UTF-8 byte as a three-digit decimal sequence, so 'A' becomes \065 and no character
 * needs special handling.
 */
#include "tests/support/LuaLiteral.h"

#include <cstdio>

#include "utility/common/StringConv.h"

namespace orltest {

std::string LuaLiteral(const std::wstring& text) {
    std::string literal = "\"";
    char escape[8];
    for (unsigned char c : orl::WideToUtf8(text)) {
        std::snprintf(escape, sizeof escape, "\\%03u", c);
        literal += escape;
    }
    return literal + "\"";
}

}  // namespace orltest
