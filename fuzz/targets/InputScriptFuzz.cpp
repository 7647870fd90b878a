/*
 * Feeds raw bytes to the input script parser and checks both outcomes: accepted actions need a
 * time and line, refusals a file and line.
 */
#include <string>

#include "platform/input/InputScript.h"
#include "targets/Expect.h"
#include "targets/FuzzTargets.h"

namespace fuzz {

int InputScriptReader(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::InputScript script;
  std::string error;
  if (platform::InputScript::Parse(text, "fuzz.jsonl", &script, &error)) {
    // Written as !(at >= 0) so that a NaN time, which fails every comparison, is caught too.
    for (const platform::InputAction& a : script.actions())
      if (!(a.at >= 0) || a.line < 1) Broken("an action without a time or line", text);
    return 0;
  }
  // "fuzz.jsonl:LINE: what"
  if (!error.starts_with("fuzz.jsonl:") || error.size() < 13 || error[11] < '1' || error[11] > '9')
    Broken("a refusal without file and line", error);
  return 0;
}

}  // namespace fuzz
