#pragma once

// The player's breath behind the scope: held, it calms the scope's sway for up to
// kHoldSeconds; then it runs out and the sway comes back stronger for kSpentSeconds, and the
// breath has to be let go before it can be held again. It fills again while not held.
class BreathHold {
 public:
  static constexpr float kHoldSeconds = 4;
  static constexpr float kSpentSeconds = 1.5f;
  static constexpr float kRefillSeconds = 3;
  // How the scope's drift is scaled: 1 - steadiness; held it is still, spent it shakes this
  // many times harder.
  static constexpr float kSpentShake = 2.5f;

  /// One step of `seconds` of game time. `held`: the button or key asks for a held breath;
  /// `scoped`: the scope is up (the breath is only held behind it).
  void Step(float seconds, bool held, bool scoped);

  /// What the scope's sway takes: 1 still, 0 as it always sways, below 0 stronger.
  float steadiness() const;
  /// The share of the breath left, 0 to 1 (the gauge).
  float air() const { return air_; }
  bool holding() const { return holding_; }
  bool spent() const { return spentLeft_ > 0; }

 private:
  float air_ = 1;
  bool holding_ = false;
  float spentLeft_ = 0;
  // A spent breath is taken again only after the hold is let go.
  bool mustLetGo_ = false;
};
