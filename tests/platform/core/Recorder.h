#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace testing_support {

// Writes every hook it receives, as "name:Hook", to one shared journal.
class Recorder : public platform::Component {
  SNIPER_COMPONENT(Recorder)

 public:
  static std::vector<std::string>& Journal();
  /// The label the next recorder starts with, so its creation hooks carry it too.
  static std::string& NextLabel();

  std::string label = NextLabel();
  float lastValue = 0;
  int calls = 0;

  void Ping() { Note("Ping"); }
  void Take(float v) {
    lastValue = v;
    Note("Take");
  }
  platform::Sequence Ticker(float every);

 protected:
  void OnCreate() override { Note("Create"); }
  void OnActivate() override { Note("Activate"); }
  void OnFirstFrame() override { Note("FirstFrame"); }
  void OnFrame() override { Note("Frame"); }
  void OnPhysicsStep() override { Note("Physics"); }
  void OnLateFrame() override { Note("Late"); }
  void OnGui() override { Note("Gui"); }
  void OnDeactivate() override { Note("Deactivate"); }
  void OnDestroyed() override { Note("Destroyed"); }
  void OnAppQuit() override { Note("Quit"); }

 private:
  void Note(const char* hook) {
    ++calls;
    Journal().push_back(label + ":" + hook);
  }
};

// Journal entries that start with `prefix`.
std::vector<std::string> Entries(const std::string& prefix);

}  // namespace testing_support
