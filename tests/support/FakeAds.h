#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdClient.h"

namespace support {

// An ad client that has every ad at once and writes down what it is asked to show, as
// "interstitial 4", "banner 1", "hide banner" or "rewarded 15" (placement numbers). Loads
// are kept apart, as "interstitial 27". Install it on an engine for the run's ad manager.
class FakeAds final : public platform::AdClient {
 public:
  explicit FakeAds(platform::Engine& engine) : engine_(engine) { Install(engine, this); }
  ~FakeAds() override {
    if (Of(engine_) == this) Install(engine_, nullptr);
  }
  FakeAds(const FakeAds&) = delete;
  FakeAds& operator=(const FakeAds&) = delete;

  void Start(bool consent) override {
    started.push_back(consent);
    startSucceeded.Raise();
  }
  bool IsInterstitialAvailable(int) override { return interstitialAvailable; }
  bool IsRewardedVideoAvailable(int) override { return rewardedAvailable; }
  void LoadInterstitial(int placement) override { Load("interstitial", placement); }
  void LoadRewardedVideo(int placement) override { Load("rewarded", placement); }
  void ShowInterstitial(int placement) override { Call("interstitial", placement); }
  void ShowRewardedVideo(int placement) override { Call("rewarded", placement); }
  std::shared_ptr<platform::AdBannerView> CreateBannerView() override {
    auto view = std::make_shared<platform::AdBannerView>(++views_);
    madeViews.push_back(view);
    return view;
  }
  void ShowBanner(platform::AdBannerView&, int placement) override { Call("banner", placement); }
  void HideBanner(platform::AdBannerView&) override { calls.push_back("hide banner"); }
  void HideAllAds() override { calls.push_back("hide all"); }

  // The video on screen was watched to the end.
  void CompleteRewarded(int placement = 15) { rewardedVideoCompleted.Raise(placement); }
  // Banner views someone still holds.
  int LiveViews() const {
    int n = 0;
    for (const auto& v : madeViews) n += !v.expired();
    return n;
  }

  bool interstitialAvailable = true;
  bool rewardedAvailable = true;
  std::vector<std::string> calls;
  std::vector<std::string> loads;
  std::vector<bool> started;
  std::vector<std::weak_ptr<platform::AdBannerView>> madeViews;

 private:
  void Call(const char* what, int placement) {
    calls.push_back(std::string(what) + " " + std::to_string(placement));
  }
  void Load(const char* what, int placement) {
    loads.push_back(std::string(what) + " " + std::to_string(placement));
  }

  platform::Engine& engine_;
  int views_ = 0;
};

}  // namespace support
