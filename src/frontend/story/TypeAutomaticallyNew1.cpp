/*
 * On each activation, copies the scene's objective lines and types them into the panel's texts in
 * random order. The copy in story shrinks as lines are used, which leaves the source list whole
 * for the next showing.
 */
#include "frontend/story/TypeAutomaticallyNew1.h"

#include "frontend/story/StoreObjectiveText.h"
#include "frontend/story/Typing.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

SNIPER_COMPONENT_TYPE(TypeAutomaticallyNew1, platform::Component) {
  SNIPER_FIELD(textObj);
  SNIPER_FIELD(story);
  SNIPER_FIELD(count);
  SNIPER_FIELD(textIndex);
  SNIPER_METHOD(TypeLines);
}

void TypeAutomaticallyNew1::OnActivate() {
  StopSequence("TypeLines");
  count = 0;
  const auto* lines = scene().FindObjectOfType<StoreObjectiveText>();
  story = lines ? lines->textToDisplay : std::vector<std::string>{};
  for (const auto& t : textObj)
    if (t) t->SetText("");
  StartSequence(TypeLines(), "TypeLines");
}

platform::Sequence TypeAutomaticallyNew1::TypeLines() {
  for (size_t k = 0; k < textObj.size(); ++k) {
    // Fewer lines than texts: the texts left over stay empty.
    if (story.empty()) co_return;
    // The last line left is drawn only when it is the only one.
    textIndex = scene().engine().random().Range(0, static_cast<int>(story.size()) - 1);
    // Three lines left give index 0 or 1, and a single line gives 0. The line is copied, so typing
    // across the waits does not depend on story.
    const std::string line = story[static_cast<size_t>(textIndex)];
    for (size_t at = 0; at < line.size();) {
      const size_t n = typing::LetterLength(line, at);
      if (platform::Text* t = textObj[static_cast<size_t>(count)].get())
        t->text += line.substr(at, n);
      at += n;
      co_await platform::WaitRealtime(kLetterTime);
    }
    // count follows k up to 3 and then stays, so it never passes the end of textObj; a fifth round
    // appends to textObj[3].
    if (count != kLastText) ++count;
    // Taking the used line out is what keeps it from being drawn again.
    story.erase(story.begin() + textIndex);
  }
}
