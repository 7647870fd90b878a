#pragma once

// Whoever asks for a rewarded video hears through this when it was watched to the end.
class IRewardedVideoListener {
 public:
  virtual ~IRewardedVideoListener() = default;
  virtual void RewardedVideoComplete() = 0;
};
