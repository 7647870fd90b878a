/*
 * Types the story into the Text on its own object, starting on the first frame.
 */
#include "frontend/story/AutoType.h"

#include "frontend/story/Typing.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

SNIPER_COMPONENT_TYPE(AutoType, platform::Component) {
  SNIPER_FIELD(txt);
  SNIPER_FIELD(story);
  SNIPER_METHOD(TypeStory);
}

void AutoType::OnFirstFrame() {
  txt = GetComponent<platform::Text>();
  StartSequence(TypeStory(), "TypeStory");
}

platform::Sequence AutoType::TypeStory() {
  if (txt) txt->SetText("");
  // The step is the byte length of the character just added, so a two-byte letter moves the
  // position by 2 and is never split.
  for (size_t at = 0; at < story.size();) {
    const size_t n = typing::LetterLength(story, at);
    if (txt) txt->text += story.substr(at, n);
    at += n;
    co_await platform::Wait(kLetterTime);
  }
}
