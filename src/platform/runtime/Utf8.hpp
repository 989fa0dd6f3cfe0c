#pragma once
// UTF-8 checks for text from outside (stored records, replies, requests): JSON
// text must be UTF-8, so bad bytes are found or replaced before it is written.
#include <string>
#include <string_view>

namespace pv {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and code points beyond U+10FFFF included).
size_t utf8Sequence(std::string_view s, size_t i);
bool isValidUtf8(std::string_view s);
// The text with each byte that starts no valid sequence replaced by U+FFFD.
std::string validUtf8(std::string_view s);

}  // namespace pv
