#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdPlacement.h"
#include "ads/IRewardedVideoListener.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class AdBannerView;
class Engine;
class AdClient;
}  // namespace platform

// The game's one way to its ads: menus and the HUD ask it for an ad at a placement, and it
// asks the ad client. The first manager lives for the whole run, through every scene load;
// the copies later scenes bring destroy themselves. It also starts the analytics service.
class AdsManager : public platform::Component {
  SNIPER_COMPONENT(AdsManager)

 public:
  static constexpr char kNoVideoText[] = "No Video is Availble, Please Try Later.";

  static platform::Ref<AdsManager> Instance;
  // Told when a rewarded video completes; replaced by every rewarded request, never cleared.
  static platform::Ref<platform::Component> RewardedcallbackObj;
  // Told once the ad client is up; nothing in the game sets it.
  static std::function<void()> InitialiseCallbackObj;

  std::shared_ptr<platform::AdBannerView> bannerView;

  void CallInterstitialAd(AdPlacement placement) { SHOW_INTERTITIAL(placement); }
  void CallBannerAd(AdPlacement placement) { SHOW_BANNER(placement); }
  // `caller` is paid through IRewardedVideoListener when the video is watched to the end.
  void CallRewardedAd(platform::Component* caller);
  void HIDE_BANNER();
  void HIDE_ALL_ADS();
  void SHOW_INTERTITIAL(AdPlacement placement);
  void SHOW_BANNER(AdPlacement placement);
  void SHOW_REWARDED(AdPlacement placement);
  void LOAD_INTERSTITIAL();
  void LOAD_REWARDED();
  void internalRewardedComplete(AdPlacement placement);
  void InitialiseAds();

  // The phone's short system message.
  static void showToast(platform::Engine& engine, const std::string& text);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFirstFrame() override;

 private:
  platform::AdClient* client() const;
  // The player's store says no banners and no interstitials.
  bool AdsSuppressed() const;
  void Unsubscribe();

  bool duplicate_ = false;
  platform::AdClient* subscribedTo_ = nullptr;
  int failedToLoadId_ = 0;
  int closedId_ = 0;
  int startedId_ = 0;
  int rewardedId_ = 0;
};
