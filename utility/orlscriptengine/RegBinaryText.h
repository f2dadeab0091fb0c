#pragma once
// The text form of REG_BINARY data that scripts write: hexadecimal digit pairs.
#include <string>
#include <vector>

namespace orl {

// (n + 1) / 2 bytes for a text of n units; byte i comes from the one or two hexadecimal
// digits at unit 2i. A pair that does not start with a digit repeats the byte before it
// (0 for the first), so scripts' stray separators keep the data's length.
std::vector<unsigned char> RegBinaryFromText(const std::wstring& text);

}  // namespace orl
