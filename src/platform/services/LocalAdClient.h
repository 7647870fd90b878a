#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/services/AdClient.h"

namespace platform {

class SceneObject;
class Text;

/// One house ad: what the card says.
struct HouseCard {
  std::string title;
  std::string body;
  Color colour = {0.16f, 0.36f, 0.18f, 1};
};

/// How the local client behaves. Times are seconds of real time.
struct LocalAdSettings {
  /// No ad at all: every request is refused, and the client never reports a start.
  bool off = false;
  /// The share of loads (of banner showings) that find an ad, 0 to 1.
  float interstitialFill = 1;
  float rewardedFill = 1;
  float bannerFill = 1;
  double loadSeconds = 1.5;
  /// An interstitial's close button shows this long after the card.
  double closeAfterSeconds = 3;
  /// No interstitial within this long of the last one's close...
  double capSeconds = 60;
  /// ...nor this long after the start.
  double firstAfterSeconds = 90;
  /// A rewarded video runs this long before it has been watched to the end.
  double rewardedSeconds = 15;
  /// What the cards show, in turn; a plain card when empty.
  std::vector<HouseCard> cards;

  /// Reads "key=value,key=value" over these settings: interstitial-fill, rewarded-fill,
  /// banner-fill (0 to 1), load, close, cap, first, rewarded (seconds >= 0). False with what is
  /// wrong in `error`; nothing is changed then.
  static bool Parse(std::string_view text, LocalAdSettings* into, std::string* error);
};

/// The ad client of a desktop build: it serves the game's own house cards, never anything
/// from the network, drawn with the interface layer over everything else.
///
/// - Loads take loadSeconds; what is loaded is available, one ad of each full-screen kind.
/// - An interstitial covers the screen, holds the game's time, and offers its close button
///   ("AdClose") after closeAfterSeconds; the close gives the time back as it was.
/// - A rewarded video counts down rewardedSeconds and then reports its completion; its skip
///   button ("AdSkip") ends it at once and reports nothing.
/// - A banner is a strip along the top edge, clear of the corners where the game has its
///   buttons; it passes presses through.
/// Every ad shown is a log line "Ad shown: <kind> at <placement>", every refusal one with its
/// reason. Headless runs play it on the manual clock like everything else.
///
/// Adds itself to the engine's systems; removes itself when destroyed.
class LocalAdClient final : public AdClient, public EngineSystem {
 public:
  /// The overlays' drawing order, above every canvas of the game.
  static constexpr int kOverlaySortOrder = 10000;
  static constexpr int kBannerSortOrder = 9000;
  /// The banner strip in reference pixels (1280 x 720 canvas), along the top edge.
  static constexpr float kBannerWidth = 640;
  static constexpr float kBannerHeight = 46;
  /// The banner's line of text: its letters' size and the room it has, in reference pixels.
  static constexpr int kBannerTextSize = 20;
  static constexpr float kBannerTextWidth = kBannerWidth - 80;

  LocalAdClient(Engine& engine, LocalAdSettings settings);
  ~LocalAdClient() override;
  LocalAdClient(const LocalAdClient&) = delete;
  LocalAdClient& operator=(const LocalAdClient&) = delete;

  void Start(bool userConsent) override;
  bool IsInterstitialAvailable(int placement) override;
  bool IsRewardedVideoAvailable(int placement) override;
  void LoadInterstitial(int placement) override;
  void LoadRewardedVideo(int placement) override;
  void ShowInterstitial(int placement) override;
  void ShowRewardedVideo(int placement) override;
  std::shared_ptr<AdBannerView> CreateBannerView() override;
  void ShowBanner(AdBannerView& view, int placement) override;
  void HideBanner(AdBannerView& view) override;
  void HideAllAds() override;

  void PollInput(Engine& engine) override;

  /// Ends the interstitial on screen, as its close button does (once it shows).
  void CloseInterstitial();
  /// Ends the rewarded video on screen without a reward, as its skip button does.
  void SkipRewardedVideo();

  const LocalAdSettings& settings() const { return settings_; }
  bool started() const { return started_; }
  /// What was started with; meaningful once started.
  bool userConsent() const { return consent_; }
  /// The full-screen ad up now, if any.
  bool showingFullScreen() const { return fullScreen_.kind != Kind::kBanner; }
  Kind fullScreenKind() const { return fullScreen_.kind; }
  /// Banner views that some owner still holds, and those of them on the screen.
  int LiveBannerViews() const;
  int ShownBanners() const;
  /// What a banner of `card` reads.
  static std::string BannerLine(const HouseCard& card);
  /// The overlay's countdown text ("Reward in 12 s"), empty when none is up.
  std::string CountdownText() const;

 private:
  struct Loader {
    bool loaded = false;
    double readyAt = -1;  // a load under way finishes then; below 0: none
    int placement = 0;
    bool failedLast = false;
  };
  struct FullScreen {
    Kind kind = Kind::kBanner;  // kBanner: none up
    int placement = 0;
    double shownAt = 0;
    Ref<SceneObject> overlay;
    Ref<SceneObject> closeButton;
    Ref<Text> countdown;
  };
  struct Banner {
    std::weak_ptr<AdBannerView> view;
    int id = 0;
    Ref<SceneObject> strip;
    bool shown = false;
  };

  double Now() const { return engine_.time().RealTime(); }
  void Refuse(Kind kind, int placement, const char* why) const;
  const char* InterstitialRefusal() const;
  void StartLoad(Loader& loader, Kind kind, int placement);
  void FinishLoads();
  void UpdateFullScreen();
  void EndFullScreen();
  const HouseCard& NextCard();
  void BuildOverlay(const HouseCard& card);
  Banner* FindBanner(const AdBannerView& view);
  void RemoveStrip(Banner& banner);
  void Post(std::function<void()> call);

  Engine& engine_;
  LocalAdSettings settings_;
  Random random_;
  bool started_ = false;
  bool consent_ = false;
  double startedAt_ = 0;
  double lastInterstitialClosedAt_ = -1;
  Loader interstitial_;
  Loader rewarded_;
  FullScreen fullScreen_;
  std::vector<Banner> banners_;
  int nextBannerId_ = 1;
  size_t nextCard_ = 0;
  bool saidOff_ = false;
  // Handed to posted calls, so a call that outlives the client does nothing.
  std::shared_ptr<LocalAdClient*> self_;
};

}  // namespace platform
