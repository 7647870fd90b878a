#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"

namespace support {

// Stands in for the ad manager: writes down every call the menus and the HUD make, by name,
// as "CallBannerAd 1" or "HIDE_BANNER".
class FakeAds : public platform::Component {
 public:
  static const platform::TypeInfo& StaticType() {
    static const platform::TypeInfo info = [] {
      platform::TypeBuilder<FakeAds> t("AdsManager", &platform::Component::StaticType());
      t.Method("HIDE_BANNER", &FakeAds::HideBanner);
      t.Method("SHOW_BANNER", &FakeAds::ShowBanner);
      t.Method("SHOW_INTERTITIAL", &FakeAds::ShowInterstitial);
      t.Method("CallBannerAd", &FakeAds::CallBannerAd);
      t.Method("CallInterstitialAd", &FakeAds::CallInterstitialAd);
      t.Method("CallRewardedAd", &FakeAds::CallRewardedAd);
      return t.Build();
    }();
    return info;
  }
  const platform::TypeInfo& Type() const override { return StaticType(); }

  // Registered by hand, and only while the game has no ad manager of its own.
  static bool Available() {
    if (!platform::TypeRegistry::Find("AdsManager")) platform::TypeRegistry::Register(StaticType());
    return platform::TypeRegistry::Find("AdsManager") == &StaticType();
  }

  std::vector<std::string> calls;
  void HideBanner() { calls.push_back("HIDE_BANNER"); }
  void ShowBanner(int placement) { Placed("SHOW_BANNER", placement); }
  void ShowInterstitial(int placement) { Placed("SHOW_INTERTITIAL", placement); }
  void CallBannerAd(int placement) { Placed("CallBannerAd", placement); }
  void CallInterstitialAd(int placement) { Placed("CallInterstitialAd", placement); }
  void CallRewardedAd(platform::SceneObject* caller) {
    calls.push_back("CallRewardedAd " + (caller ? caller->name() : std::string("none")));
  }

 private:
  void Placed(const char* call, int placement) {
    calls.push_back(std::string(call) + " " + std::to_string(placement));
  }
};

}  // namespace support
