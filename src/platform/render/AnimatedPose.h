#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

/// Shows the clip that the object's Animation or Animator plays as a simple made-up motion of
/// the model and its parts, picked by words in the clip's name: "walk"/"run" (legs swing, body
/// bobs), "death"/"die" (falls over), "hit" (flinches), "reload"/"bolt" (the Bolt part works),
/// "scope"/"aim" with "open"/"close" (the rifle comes up to the eye and back), "fire"/"recoil"
/// (kicks), "attack" (lunges, the jaw opens), "graze"/"eat" (head goes down), "jump", "idle"
/// (breathes), "drive" (wheels turn), "fly" (rotors spin).
///
/// Only the drawing moves: transforms, colliders and game code see the rest pose.
class AnimatedPose : public Component {
  SNIPER_COMPONENT(AnimatedPose)

 public:
  /// How strong the motion is (0 holds the rest pose).
  float amount = 1;
  /// Where the model's head and neck bend from (the base of the neck, in the model's space):
  /// its head and neck parts turn about it together, so the head stays on the neck while
  /// grazing. Zero turns each part about its own middle.
  Vec3 bendPoint;

  /// A leg swings this many degrees either way in a walk (more in a run; see the clip words)...
  static constexpr float kStrideDegrees = 25;
  /// ... with its foot on the ground for this share of each stride, moving back at an even
  /// pace: a model walks at 2 * leg * sin(swing) / (kStance * stride length in seconds).
  static constexpr float kStance = 0.6f;

  /// A change to one part's local pose: turned by `rotation` about `pivot` (a point of the
  /// part, in its own unscaled space; (0, 0.5, 0) is the top of a unit box), then moved by
  /// `offset` (parent space).
  struct LocalPose {
    Vec3 offset;
    Quat rotation;
    Vec3 pivot;
    bool IsRest() const;
  };
  /// A motion: the pose of a part (its lower-case name; empty for the model itself) at
  /// `phase` (the clip's normalized time: 0 to 1 once, growing past 1 when looping).
  using Motion = std::function<LocalPose(std::string_view part, float phase)>;

  /// Adds or replaces the motion of clips whose names contain `word`; newer words are tried
  /// first.
  static void DefineMotion(std::string word, Motion motion);
  /// The pose of `part` for clip `clip` at `phase`; the rest pose for a clip no word matches.
  static LocalPose PoseOf(std::string_view clip, std::string_view part, float phase);

  /// The clip shown this frame (empty when none plays) and its normalized time.
  const std::string& clipShown() const { return clipShown_; }
  float phaseShown() const { return phaseShown_; }

  struct MovedObject {
    Ref<SceneObject> part;
    LocalPose pose;
  };
  /// The parts out of their rest pose this frame (the model itself first when it moves),
  /// worked out when first asked for in a frame: without a reader the poses cost nothing.
  const std::vector<MovedObject>& movedObjects() const;

  /// Reads the playing clip (the late hook does this).
  void Refresh();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnLateFrame() override { Refresh(); }

 private:
  /// The motion picked for a clip's name, found once per name.
  struct Classified;
  static const Classified& Classify(std::string_view clip);
  /// Clip names seen so far and what they show; emptied when the motions change.
  static std::unordered_map<std::string, std::unique_ptr<Classified>>& ClassifiedClips();
  // A part's lower-case name, kept while its name stays the same.
  struct PartName {
    const SceneObject* part = nullptr;
    std::string name;
    std::string lower;
  };
  void Collect(SceneObject& part, int depth, const Classified& motion, size_t& visited) const;

  std::string clipShown_;
  float phaseShown_ = 0;
  float amountShown_ = 1;
  mutable bool movedStale_ = false;
  mutable std::vector<MovedObject> moved_;
  mutable std::vector<PartName> partNames_;
};

}  // namespace platform
