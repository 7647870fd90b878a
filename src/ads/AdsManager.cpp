/*
 * Stands between the game and the ad client, which it looks up from the engine at every use
 * because there may be none. The first manager becomes Instance and survives scene loads. On
 * activation it subscribes to the client's events, on its first frame it starts the client with
 * the stored consent, and the client's start event then loads an interstitial and a rewarded
 * video. A closed or failed interstitial triggers the next load, and a completed rewarded video is
 * reported to the remembered listener.
 */
#include "ads/AdsManager.h"

#include "ads/ConsentScript.h"
#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/AdClient.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Toast.h"

using platform::Ref;

Ref<AdsManager> AdsManager::Instance;
Ref<platform::Component> AdsManager::RewardedcallbackObj;
std::function<void()> AdsManager::InitialiseCallbackObj;

SNIPER_COMPONENT_TYPE(AdsManager, platform::Component) {
  SNIPER_METHOD(HIDE_BANNER);
  SNIPER_METHOD(HIDE_ALL_ADS);
  SNIPER_METHOD(LOAD_INTERSTITIAL);
  SNIPER_METHOD(LOAD_REWARDED);
  SNIPER_METHOD(InitialiseAds);
}

namespace {

int Number(AdPlacement placement) {
  return static_cast<int>(placement);
}

}  // namespace

platform::AdClient* AdsManager::client() const {
  return platform::AdClient::Of(scene().engine());
}

// Either saved value at exactly 1 stops interstitials and banners; a missing key reads as 0 and
// lets them through. Rewarded videos do not ask this, since the player requests them.
bool AdsManager::AdsSuppressed() const {
  // Buying the ad removal in the coin store counts as the ads switch.
  return Prefs::GetInt(*this, PrefsKeys::ShowAds, 0) == 1 ||
         Prefs::GetInt(*this, PrefsKeys::addstrue, 0) == 1;
}

void AdsManager::OnCreate() {
  if (Instance && Instance.get() != this) {
    // The flag keeps this copy's later hooks from subscribing or starting the client a second
    // time, however long the object still lives after Destroy.
    duplicate_ = true;
    scene().Destroy(&object());
    return;
  }
  Instance = this;
  scene().DontDestroyOnLoad(&object());
}

void AdsManager::OnActivate() {
  platform::AdClient* ads = client();
  if (duplicate_ || !ads) return;
  // Drops earlier subscriptions first, so a second activation does not make one closed ad load two
  // new ones.
  Unsubscribe();
  subscribedTo_ = ads;
  // The handlers hold a Ref and test it when the event comes, because the client may outlive this
  // manager.
  const Ref<AdsManager> self(this);
  // An interstitial is loaded again after every close and every failed load.
  failedToLoadId_ = ads->interstitialFailedToLoad.Subscribe([self](int) {
    if (self) self->LOAD_INTERSTITIAL();
  });
  closedId_ = ads->interstitialClosed.Subscribe([self](int) {
    if (self) self->LOAD_INTERSTITIAL();
  });
  startedId_ = ads->startSucceeded.Subscribe([self] {
    if (self) self->InitialiseAds();
  });
}

void AdsManager::OnDeactivate() {
  Unsubscribe();
}

void AdsManager::Unsubscribe() {
  // A client that has gone (the program closing) took its subscriptions with it.
  if (!subscribedTo_ || subscribedTo_ != client()) {
    subscribedTo_ = nullptr;
    return;
  }
  subscribedTo_->interstitialFailedToLoad.Unsubscribe(failedToLoadId_);
  subscribedTo_->interstitialClosed.Unsubscribe(closedId_);
  subscribedTo_->startSucceeded.Unsubscribe(startedId_);
  subscribedTo_->rewardedVideoCompleted.Unsubscribe(rewardedId_);
  failedToLoadId_ = closedId_ = startedId_ = rewardedId_ = 0;
  subscribedTo_ = nullptr;
}

void AdsManager::OnFirstFrame() {
  if (duplicate_) return;
  // The startSucceeded subscription has to be in place before this call, or a start that succeeds
  // at once would go unheard and nothing would be loaded.
  if (platform::AdClient* ads = client()) {
    // The player's own answer to the consent question, not a standing yes.
    ads->Start(ConsentScript::getuserconsent(*this));
  }
  platform::Engine& engine = scene().engine();
  // The callback keeps the engine by reference, so the engine must still exist when the status
  // arrives.
  platform::CheckAnalyticsDependencies(engine, [&engine](const std::string& status) {
    if (status == "available") {
      if (engine.analytics()) platform::Log::Line("Analytics ready");
    } else {
      platform::Log::Line("Could not resolve all analytics dependencies: " + status);
    }
  });
}

void AdsManager::CallRewardedAd(platform::Component* caller) {
  platform::AdClient* ads = client();
  if (ads && ads->IsRewardedVideoAvailable(Number(AdPlacement::onReward))) {
    if (caller) {
      // A caller without the listener interface is stored as an empty Ref, so an earlier caller is
      // not paid for this video.
      RewardedcallbackObj = dynamic_cast<IRewardedVideoListener*>(caller)
                                ? Ref<platform::Component>(caller)
                                : Ref<platform::Component>();
    }
    // Subscribed exactly once, however often a video is asked for.
    ads->rewardedVideoCompleted.Unsubscribe(rewardedId_);
    const Ref<AdsManager> self(this);
    rewardedId_ = ads->rewardedVideoCompleted.Subscribe([self](int placement) {
      if (self) self->internalRewardedComplete(static_cast<AdPlacement>(placement));
    });
    subscribedTo_ = ads;
    // Shown only after the subscription is made, so the completion cannot be missed.
    SHOW_REWARDED(AdPlacement::onReward);
    return;
  }
  // With no video ready, one is requested for the next try and the player is told to come back
  // later.
  LOAD_REWARDED();
  showToast(scene().engine(), kNoVideoText);
}

void AdsManager::internalRewardedComplete(AdPlacement) {
  if (!RewardedcallbackObj) return;
  if (auto* listener = dynamic_cast<IRewardedVideoListener*>(RewardedcallbackObj.get()))
    listener->RewardedVideoComplete();
  if (platform::AdClient* ads = client()) ads->LoadRewardedVideo(Number(AdPlacement::Default));
}

void AdsManager::HIDE_BANNER() {
  if (bannerView)
    if (platform::AdClient* ads = client()) ads->HideBanner(*bannerView);
}

void AdsManager::HIDE_ALL_ADS() {
  if (platform::AdClient* ads = client()) ads->HideAllAds();
}

void AdsManager::SHOW_INTERTITIAL(AdPlacement placement) {
  if (AdsSuppressed()) return;
  platform::AdClient* ads = client();
  if (ads && ads->IsInterstitialAvailable(Number(placement)))
    ads->ShowInterstitial(Number(placement));
}

void AdsManager::SHOW_BANNER(AdPlacement placement) {
  if (AdsSuppressed()) return;
  platform::AdClient* ads = client();
  if (!ads) return;
  // One banner at a time: the old view is hidden before its pointer is dropped, since a view that
  // is no longer held here could not be hidden through HIDE_BANNER.
  if (bannerView) {
    ads->HideBanner(*bannerView);
    bannerView.reset();
  }
  bannerView = ads->CreateBannerView();
  ads->ShowBanner(*bannerView, Number(placement));
}

void AdsManager::SHOW_REWARDED(AdPlacement placement) {
  platform::AdClient* ads = client();
  if (ads && ads->IsRewardedVideoAvailable(Number(placement)))
    ads->ShowRewardedVideo(Number(placement));
}

void AdsManager::LOAD_INTERSTITIAL() {
  if (platform::AdClient* ads = client()) ads->LoadInterstitial(Number(AdPlacement::Default));
}

void AdsManager::LOAD_REWARDED() {
  if (platform::AdClient* ads = client()) ads->LoadRewardedVideo(Number(AdPlacement::Default));
}

void AdsManager::InitialiseAds() {
  LOAD_INTERSTITIAL();
  LOAD_REWARDED();
  if (InitialiseCallbackObj) InitialiseCallbackObj();
}

void AdsManager::showToast(platform::Engine& engine, const std::string& text) {
  platform::Toast::Of(engine).Show(text);
}
