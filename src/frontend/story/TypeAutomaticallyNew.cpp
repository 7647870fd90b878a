/*
 * Restarts the typing of its story whenever the object is activated.
 */
#include "frontend/story/TypeAutomaticallyNew.h"

#include "frontend/story/Typing.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

SNIPER_COMPONENT_TYPE(TypeAutomaticallyNew, platform::Component) {
  SNIPER_FIELD(timer);
  SNIPER_FIELD(story);
  SNIPER_METHOD(TypeStory);
}

void TypeAutomaticallyNew::OnActivate() {
  // A run left over from an earlier showing would otherwise add its letters to the same text as
  // the new one.
  StopSequence("TypeStory");
  StartSequence(TypeStory(), "TypeStory");
}

platform::Sequence TypeAutomaticallyNew::TypeStory() {
  platform::Text* text = GetComponent<platform::Text>();
  // Cleared before the opening wait, so the text of the last showing does not stay up during it.
  if (text) text->SetText("");
  co_await platform::Wait(timer);
  for (size_t at = 0; at < story.size();) {
    const size_t n = typing::LetterLength(story, at);
    // Looked up again after every wait: the text may have gone meanwhile.
    if (platform::Text* now = GetComponent<platform::Text>()) now->text += story.substr(at, n);
    at += n;
    co_await platform::WaitRealtime(kLetterTime);
  }
}
