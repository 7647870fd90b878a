#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Engine;

/// One of the client's event lists: handlers subscribed by id, called in subscription order.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  /// The id to unsubscribe with (never 0).
  int Subscribe(Handler handler) {
    handlers_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  /// Drops the handler of `id`; an unknown id (or 0) changes nothing.
  void Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  /// Calls every handler subscribed now; those a handler adds or drops count from the next
  /// raise.
  void Raise(Args... args) const {
    const auto handlers = handlers_;
    for (const auto& h : handlers) h.second(args...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

/// A banner the client made: shown at a placement, hidden, shown again; it goes from the
/// screen when the last owner drops it.
class AdBannerView {
 public:
  explicit AdBannerView(int id) : id_(id) {}
  int id() const { return id_; }

 private:
  int id_;
};

/// The ad-mediation service as the game uses it: interstitials and rewarded videos that are
/// loaded, asked after and shown by placement, banner views, and the events the service
/// raises. Placements are the service's own numbers, passed through. Events are always raised
/// on the main loop, in a later frame than the call that caused them.
class AdClient {
 public:
  enum class Kind { kInterstitial, kRewarded, kBanner };

  virtual ~AdClient() = default;

  /// Starts the service with the player's answer to the data-use question; start-succeeded
  /// follows when it is up.
  virtual void Start(bool userConsent) = 0;
  virtual bool IsInterstitialAvailable(int placement) = 0;
  virtual bool IsRewardedVideoAvailable(int placement) = 0;
  virtual void LoadInterstitial(int placement) = 0;
  virtual void LoadRewardedVideo(int placement) = 0;
  virtual void ShowInterstitial(int placement) = 0;
  virtual void ShowRewardedVideo(int placement) = 0;
  virtual std::shared_ptr<AdBannerView> CreateBannerView() = 0;
  virtual void ShowBanner(AdBannerView& view, int placement) = 0;
  virtual void HideBanner(AdBannerView& view) = 0;
  /// Hides every banner view.
  virtual void HideAllAds() = 0;

  AdEvent<int> interstitialFailedToLoad;
  AdEvent<int> interstitialClosed;
  /// The video was watched to the end; a skipped or failed one raises nothing.
  AdEvent<int> rewardedVideoCompleted;
  AdEvent<> startSucceeded;

  /// The client of `engine`; null when the program set up none (small tests).
  static AdClient* Of(Engine& engine);
  /// Makes `client` (or none) the client of `engine`; it must outlive its use there.
  static void Install(Engine& engine, AdClient* client);

  /// "interstitial", "rewarded" or "banner".
  static const char* KindName(Kind kind);
  /// The service's name of a placement number ("MainMenu" for 1); the number as text for one
  /// it does not know.
  static std::string PlacementName(int placement);
};

}  // namespace platform
