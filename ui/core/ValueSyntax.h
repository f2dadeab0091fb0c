#pragma once
// The value syntax of skin attributes: integers, integer lists (sizes, rectangles),
// colours and booleans. Pure text functions: safe on any input, never read past the
// terminating zero.
#include <cstdint>
#include <cwchar>

#include "ui/core/DpiScaler.h"

namespace SkinUI {

// An optional '-' then decimal digits; stops at the first other character; no digits
// gives 0. Values beyond the int range are clamped.
int ParseInt(const wchar_t* text);

// Up to count integers; each is read like strtol (leading blanks, optional sign) and the
// one character after it is skipped as its separator, so an empty field reads as 0.
// Missing trailing numbers are 0. Returns the position after the last number read.
const wchar_t* ParseIntList(const wchar_t* text, int* out, int count);

// A rectangle written "left,top,right,bottom" (read as ParseIntList reads four numbers).
UiRect ParseRect(const wchar_t* text);

// An optional '#', then hexadecimal digits accumulated into 32 bits (high digits fall
// off); letters a-z/A-Z count as 10 upwards, so "0xffffffff" reads as FFFFFFFF.
uint32_t ParseColor(const wchar_t* text);

// "true" "on" "yes" "ok" "1" are true, "false" "off" "no" "cancel" "0" false (exact);
// any other non-empty text is true, empty text false.
bool ParseBool(const wchar_t* text);

// Markup names (elements, attributes, keywords) compare exactly and case-sensitively.
inline bool NameIs(const wchar_t* name, const wchar_t* expected) { return std::wcscmp(name, expected) == 0; }

}  // namespace SkinUI
