#pragma once

#include <string>
#include <string_view>

// The typers put text on screen a letter at a time; a letter is a whole UTF-8 character, so a
// half-typed text never shows a broken one.
namespace typing {

// The length in bytes of the character that starts at `text[at]`.
size_t LetterLength(std::string_view text, size_t at);

}  // namespace typing
