/*
 * Keeps the journal and next label that all recorders share, registers the fields and methods they
 * expose by name, and filters journal entries by prefix.
 */
#include "platform/core/Recorder.h"

namespace testing_support {

SNIPER_COMPONENT_TYPE(Recorder, platform::Component) {
  SNIPER_FIELD(label);
  SNIPER_FIELD(lastValue);
  SNIPER_METHOD(Ping);
  SNIPER_METHOD(Take);
  SNIPER_METHOD(Ticker);
}

std::vector<std::string>& Recorder::Journal() {
  // Lives until the program ends, so tests clear it before comparing entries.
  static std::vector<std::string> journal;
  return journal;
}

std::string& Recorder::NextLabel() {
  static std::string label = "r";
  return label;
}

platform::Sequence Recorder::Ticker(float every) {
  for (;;) {
    co_await platform::Wait(every);
    Note("Tick");
  }
}

std::vector<std::string> Entries(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : Recorder::Journal())
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

}  // namespace testing_support
