/*
 * Plays the part of an ad service with local cards: loads are timers with a random fill, and ads
 * are UI objects built in the engine's scene. Start has to come before loads and full-screen ads.
 * A load request sets a ready time, PollInput later settles it, and a show call uses up the loaded
 * ad, holds the engine's time and builds the overlay. PollInput also drives the countdown until a
 * click or the end of the video leads to EndFullScreen, which releases the time. Events go out
 * through Post, so handlers run from the main loop queue rather than inside the call that caused
 * them.
 */
#include "platform/services/LocalAdClient.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/MainLoopQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

constexpr Color kGold = {0.98f, 0.8f, 0.3f, 1};
constexpr Color kWhite = {1, 1, 1, 1};
// Ads keep their own seed: the game's random draws stay what they were without ads.
constexpr uint64_t kSeedMix = 0xad5ad5ad5ull;

// Layout values for one RectTransform, gathered so that Element can set them in one go.
struct Box {
  Vec3 anchorMin, anchorMax, pivot, position, size;
};

Box Centred(float x, float y, float width, float height) {
  return {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {x, y, 0}, {width, height, 0}};
}

// With anchors at the parent's opposite corners, a size of 0 means no difference from the parent's
// size, so the element fills it.
Box WholeParent() {
  return {{0, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}};
}

SceneObject* Element(Scene& scene, std::string name, SceneObject* parent, const Box& box) {
  SceneObject* o = scene.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  auto* r = o->AddComponent<RectTransform>();
  r->anchorMin = box.anchorMin;
  r->anchorMax = box.anchorMax;
  r->pivot = box.pivot;
  r->anchoredPosition = box.position;
  r->sizeDelta = box.size;
  return o;
}

// A null sprite leaves a plain coloured rectangle. `catches` decides whether the picture takes
// presses or lets them through to what lies below.
Image* AddPicture(SceneObject* o, const char* sprite, Color colour, bool catches = true) {
  auto* image = o->AddComponent<Image>();
  if (sprite) image->sprite = AssetLibrary::Get<Texture>(sprite);
  image->color = colour;
  image->catchesPointers = catches;
  return image;
}

Text* AddText(SceneObject* o, std::string words, int size, Color colour = kWhite,
              TextAlignment alignment = TextAlignment::kMiddleCenter) {
  auto* text = o->AddComponent<Text>();
  text->text = std::move(words);
  text->fontSize = size;
  text->color = colour;
  text->alignment = alignment;
  return text;
}

SceneObject* Root(Engine& engine, const char* name, int sortOrder) {
  Scene& scene = engine.scene();
  SceneObject* root = scene.CreateObject(name);
  root->AddComponent<Canvas>()->sortOrder = sortOrder;
  // Ads lie over the screen, not in a scene: they stay through scene loads.
  scene.DontDestroyOnLoad(root);
  return root;
}

// Switching the object off first hides it within this call, whenever the scene carries out the
// destruction. An empty reference is ignored, so callers need not check.
void DestroyObject(Engine& engine, const Ref<SceneObject>& object) {
  if (!object) return;
  object->SetActive(false);
  engine.scene().Destroy(object.get());
}

// The whole text has to be one finite number: "2.5" passes, while "2.5s", " 2" and an empty text
// fail. from_chars also accepts "inf" and "nan", which the isfinite test turns down.
bool ParseNumber(std::string_view text, double* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

}  // namespace

// Works on a copy, so one bad item leaves `into` as it was, even when earlier items were good.
// Empty text succeeds and changes nothing, a repeated key takes its last value, and a trailing
// comma is accepted. With "load=2,cap=30" the first pass handles "load=2" and leaves "cap=30" for
// the second.
bool LocalAdSettings::Parse(std::string_view text, LocalAdSettings* into, std::string* error) {
  LocalAdSettings s = *into;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t eq = item.find('=');
    const std::string key(item.substr(0, eq));
    double value = 0;
    // The test for a missing '=' has to come first: npos + 1 wraps to 0, so a bare "5" would
    // otherwise parse as its own value.
    if (eq == std::string_view::npos || !ParseNumber(item.substr(eq + 1), &value)) {
      // Appended piece by piece: g++ 12 at -O2 misreads the chain of + as an overlapping copy.
      error->assign(1, '"');
      error->append(item);
      error->append("\" is not KEY=NUMBER");
      return false;
    }
    float* fill = key == "interstitial-fill" ? &s.interstitialFill
                  : key == "rewarded-fill"   ? &s.rewardedFill
                  : key == "banner-fill"     ? &s.bannerFill
                                             : nullptr;
    double* seconds = key == "load"       ? &s.loadSeconds
                      : key == "close"    ? &s.closeAfterSeconds
                      : key == "cap"      ? &s.capSeconds
                      : key == "first"    ? &s.firstAfterSeconds
                      : key == "rewarded" ? &s.rewardedSeconds
                                          : nullptr;
    if (fill) {
      if (value < 0 || value > 1) {
        *error = key + " must be from 0 to 1";
        return false;
      }
      *fill = static_cast<float>(value);
    } else if (seconds) {
      if (value < 0 || value > 1e6) {
        *error = key + " must be seconds from 0 to 1000000";
        return false;
      }
      *seconds = value;
    } else {
      *error = "unknown ad setting \"" + key +
               "\" (interstitial-fill, rewarded-fill, banner-fill, load, close, cap, first, "
               "rewarded)";
      return false;
    }
  }
  *into = std::move(s);
  return true;
}

// self_ is a shared box holding this client's address. Posted calls and button listeners keep a
// copy of the box, and the destructor empties it, so they can tell that the client is gone.
LocalAdClient::LocalAdClient(Engine& engine, LocalAdSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      random_(engine.seed() ^ kSeedMix),
      self_(std::make_shared<LocalAdClient*>(this)) {
  engine_.AddSystem(this);
}

LocalAdClient::~LocalAdClient() {
  *self_ = nullptr;
  // Uninstalls only itself: another client may have been installed since, and that one has to
  // stay.
  if (AdClient::Of(engine_) == this) AdClient::Install(engine_, nullptr);
  // An ad still on screen has a Hold that EndFullScreen will no longer undo, so it is released
  // here.
  if (showingFullScreen()) engine_.time().Release();
  engine_.RemoveSystem(this);
}

// Callers pass lambdas that capture a raw `this`. The queue can outlast the client, so the shared
// box is checked when the call runs, and the call is dropped if the client has been destroyed.
void LocalAdClient::Post(std::function<void()> call) {
  MainLoopQueue::Of(engine_).Post([self = self_, call = std::move(call)] {
    if (*self) call();
  });
}

void LocalAdClient::Refuse(Kind kind, int placement, const char* why) const {
  Log::Line(std::string("Ad refused: ") + KindName(kind) + " at " + PlacementName(placement) +
            " (" + why + ")");
}

// Only the first call that gets past the off switch counts: later ones neither change the consent
// nor raise startSucceeded again. With ads off the client stays unstarted and raises nothing, so a
// caller must not wait for that event.
void LocalAdClient::Start(bool userConsent) {
  if (settings_.off) {
    if (!saidOff_) Log::Line("Ads are off: no ad will be shown");
    saidOff_ = true;
    return;
  }
  if (started_) return;
  started_ = true;
  consent_ = userConsent;
  startedAt_ = Now();
  Log::Line(std::string("Ad client started: house ads, personalised data ") +
            (userConsent ? "allowed" : "not allowed"));
  Post([this] { startSucceeded.Raise(); });
}

// Gives the first reason that applies, or null when an interstitial may be shown. Both the
// availability question and the show call use it, so they follow the same rules.
const char* LocalAdClient::InterstitialRefusal() const {
  if (settings_.off) return "ads off";
  if (!started_) return "not started";
  if (showingFullScreen()) return "another ad is showing";
  if (!interstitial_.loaded) return "not loaded";
  const double now = Now();
  // With a start at 10 s and firstAfterSeconds at 30, interstitials are refused until 40 s and
  // allowed from exactly 40 s.
  if (now < startedAt_ + settings_.firstAfterSeconds) return "capped";
  // The gap runs from the last close, not from the last show: closed at 100 s with a cap of 60,
  // the next may appear at 160 s. A negative close time means there is no gap to keep.
  if (lastInterstitialClosedAt_ >= 0 && now < lastInterstitialClosedAt_ + settings_.capSeconds)
    return "capped";
  return nullptr;
}

bool LocalAdClient::IsInterstitialAvailable(int placement) {
  if (const char* why = InterstitialRefusal()) {
    Refuse(Kind::kInterstitial, placement, why);
    return false;
  }
  return true;
}

// Rewarded videos skip the start delay and the cap, which limit interstitials alone. A refusal is
// logged even when the caller was only asking.
bool LocalAdClient::IsRewardedVideoAvailable(int placement) {
  const char* why = settings_.off         ? "ads off"
                    : !started_           ? "not started"
                    : showingFullScreen() ? "another ad is showing"
                    : !rewarded_.loaded   ? "not loaded"
                                          : nullptr;
  if (why) Refuse(Kind::kRewarded, placement, why);
  return !why;
}

void LocalAdClient::StartLoad(Loader& loader, Kind kind, int placement) {
  if (settings_.off || !started_) {
    Refuse(kind, placement, settings_.off ? "ads off" : "not started");
    return;
  }
  // There is one slot for each kind, not for each placement. While an ad is loaded or loading
  // (readyAt of 0 or more), another request is dropped, even for a different placement, and the
  // slot keeps the first placement for its failure report.
  if (loader.loaded || loader.readyAt >= 0) return;
  loader.readyAt = Now() + settings_.loadSeconds;
  loader.placement = placement;
}

void LocalAdClient::LoadInterstitial(int placement) {
  StartLoad(interstitial_, Kind::kInterstitial, placement);
}

void LocalAdClient::LoadRewardedVideo(int placement) {
  StartLoad(rewarded_, Kind::kRewarded, placement);
}

void LocalAdClient::FinishLoads() {
  const double now = Now();
  const auto finish = [&](Loader& loader, Kind kind, float fill) {
    if (loader.readyAt < 0 || now < loader.readyAt) return;
    // Clearing the time ends the load whatever its outcome, so after a failure StartLoad accepts a
    // new request. Nothing retries by itself.
    loader.readyAt = -1;
    // The fill is the share of draws that succeed: at 0.25 a draw of 0.1 loads an ad and a draw of
    // 0.25 does not.
    loader.loaded = random_.Value() < fill;
    if (loader.loaded) {
      loader.failedLast = false;
      return;
    }
    // A streak of empty loads is said once.
    if (!loader.failedLast)
      Log::Line(std::string("Ad load failed: ") + KindName(kind) + " at " +
                PlacementName(loader.placement) + " (no fill)");
    loader.failedLast = true;
    // Raised for every failed interstitial load, including those the log leaves out. A failed
    // rewarded load raises no event, so callers learn of it by asking for availability.
    if (kind == Kind::kInterstitial) {
      // Copied now because the slot may be serving another placement by the time the posted call
      // runs.
      const int placement = loader.placement;
      Post([this, placement] { interstitialFailedToLoad.Raise(placement); });
    }
  };
  // Both kinds draw from the same random_, so when both are due together this order decides which
  // draw each one gets. Swapping the lines would change the results for a given seed.
  finish(interstitial_, Kind::kInterstitial, settings_.interstitialFill);
  finish(rewarded_, Kind::kRewarded, settings_.rewardedFill);
}

std::string LocalAdClient::BannerLine(const HouseCard& card) {
  return card.title + ": " + card.body;
}

// Banners and full-screen ads take turns through one counter: with 3 cards, counter values 3, 4
// and 5 give cards 0, 1 and 2. The reference points into settings_.cards, or to the fixed card
// when that list is empty.
const HouseCard& LocalAdClient::NextCard() {
  static const HouseCard kPlain{"Sniper Ridge", "Thanks for playing!", {0.16f, 0.36f, 0.18f, 1}};
  if (settings_.cards.empty()) return kPlain;
  return settings_.cards[nextCard_++ % settings_.cards.size()];
}

// Relies on the caller having set the kind, placement and shownAt of fullScreen_, and fills in the
// overlay, countdown and button that UpdateFullScreen and EndFullScreen work on.
void LocalAdClient::BuildOverlay(const HouseCard& card) {
  Scene& scene = engine_.scene();
  const bool rewarded = fullScreen_.kind == Kind::kRewarded;
  SceneObject* root =
      Root(engine_, rewarded ? "AdRewardedVideo" : "AdInterstitial", kOverlaySortOrder);
  // The backdrop keeps every press from the game below.
  AddPicture(Element(scene, "Backdrop", root, WholeParent()), nullptr,
             {0.02f, 0.03f, 0.03f, 0.94f});
  SceneObject* cardObject = Element(scene, "Card", root, Centred(0, 10, 900, 500));
  // The card's own alpha is replaced so that the backdrop never shows through the face.
  Color face = card.colour;
  face.a = 1;
  AddPicture(cardObject, "panel", face);
  AddText(Element(scene, "Tag", cardObject,
                  {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {24, -18, 0}, {90, 36, 0}}),
          "AD", 26, kGold, TextAlignment::kUpperLeft);
  AddText(Element(scene, "Title", cardObject, Centred(0, 120, 820, 80)), card.title, 52, kGold);
  AddText(Element(scene, "Body", cardObject, Centred(0, -10, 780, 160)), card.body, 30);
  fullScreen_.countdown =
      AddText(Element(scene, "Countdown", cardObject, Centred(0, -185, 700, 44)), "", 26,
              {0.85f, 0.85f, 0.85f, 1});
  fullScreen_.overlay = root;

  // The way out: skipping a video is there at once, closing a card only after a while.
  SceneObject* button = Element(scene, rewarded ? "AdSkip" : "AdClose", root,
                                {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {-40, -36, 0}, {230, 72, 0}});
  AddPicture(button, "button", {0.12f, 0.12f, 0.12f, 0.95f});
  auto* click = button->AddComponent<Button>();
  AddText(button, rewarded ? "Skip (no reward)" : "Close", 26);
  // The listener captures the shared box instead of `this`, because the button belongs to the
  // scene and can outlive the client.
  std::shared_ptr<LocalAdClient*> self = self_;
  click->onClick.AddListener([self, rewarded] {
    if (!*self) return;
    if (rewarded)
      (*self)->SkipRewardedVideo();
    else
      (*self)->CloseInterstitial();
  });
  // Hidden until UpdateFullScreen finds that closeAfterSeconds have passed.
  if (!rewarded) button->SetActive(false);
  fullScreen_.closeButton = button;
  // Sets the countdown text before the overlay is first drawn. With closeAfterSeconds at 0 it also
  // brings up the Close button at once.
  UpdateFullScreen();
}

// Checks everything again rather than relying on an earlier answer, since another ad may have
// opened in between.
void LocalAdClient::ShowInterstitial(int placement) {
  if (const char* why = InterstitialRefusal()) {
    Refuse(Kind::kInterstitial, placement, why);
    return;
  }
  // One load pays for one show, so the game has to load again before the next interstitial.
  interstitial_.loaded = false;
  fullScreen_ = {};
  fullScreen_.kind = Kind::kInterstitial;
  fullScreen_.placement = placement;
  fullScreen_.shownAt = Now();
  // Each Hold needs exactly one Release, which comes from EndFullScreen, or from the destructor if
  // the ad is still up.
  engine_.time().Hold();
  Log::Line("Ad shown: interstitial at " + PlacementName(placement));
  BuildOverlay(NextCard());
}

void LocalAdClient::ShowRewardedVideo(int placement) {
  // The question logs the refusal itself, so nothing more is said here.
  if (!IsRewardedVideoAvailable(placement)) return;
  rewarded_.loaded = false;
  fullScreen_ = {};
  fullScreen_.kind = Kind::kRewarded;
  fullScreen_.placement = placement;
  fullScreen_.shownAt = Now();
  engine_.time().Hold();
  Log::Line("Ad shown: rewarded at " + PlacementName(placement));
  BuildOverlay(NextCard());
}

// Rounds the time left up to whole seconds: 1.2 s into a 5 s wait leaves 3.8 s and reads 4. The
// small subtraction stops a rounding error such as 3.0000005 from reading 4, and the max keeps an
// overdue ad at 0. An interstitial that can be closed gets an empty text.
std::string LocalAdClient::CountdownText() const {
  if (!showingFullScreen()) return {};
  const double elapsed = Now() - fullScreen_.shownAt;
  const bool rewarded = fullScreen_.kind == Kind::kRewarded;
  const double left =
      (rewarded ? settings_.rewardedSeconds : settings_.closeAfterSeconds) - elapsed;
  // A hair under a whole second still reads as that second.
  const int whole = static_cast<int>(std::ceil(std::max(0.0, left - 1e-6)));
  if (rewarded) return "Reward in " + std::to_string(whole) + " s";
  return whole > 0 ? "You can close this in " + std::to_string(whole) + " s" : "";
}

// The two kinds end differently: an interstitial only gains its Close button and waits for the
// click, while a rewarded video ends itself once its time is up.
void LocalAdClient::UpdateFullScreen() {
  if (!showingFullScreen()) return;
  if (fullScreen_.countdown) fullScreen_.countdown->SetText(CountdownText());
  const double elapsed = Now() - fullScreen_.shownAt;
  if (fullScreen_.kind == Kind::kInterstitial) {
    // The tolerance accepts a time that rounding left just short, such as 4.9999999999 s for a 5 s
    // wait.
    if (elapsed + 1e-9 >= settings_.closeAfterSeconds && fullScreen_.closeButton &&
        !fullScreen_.closeButton->activeSelf())
      fullScreen_.closeButton->SetActive(true);
    return;
  }
  if (elapsed + 1e-9 < settings_.rewardedSeconds) return;
  // Copied because EndFullScreen clears fullScreen_ before the event is posted.
  const int placement = fullScreen_.placement;
  Log::Line("Ad completed: rewarded at " + PlacementName(placement));
  EndFullScreen();
  Post([this, placement] { rewardedVideoCompleted.Raise(placement); });
}

// The overlay has to go before the reset, which drops the reference needed to destroy it. Callers
// make sure that an ad is showing, as the Release answers that ad's Hold.
void LocalAdClient::EndFullScreen() {
  DestroyObject(engine_, fullScreen_.overlay);
  fullScreen_ = {};
  engine_.time().Release();
}

void LocalAdClient::CloseInterstitial() {
  if (fullScreen_.kind != Kind::kInterstitial) return;
  const int placement = fullScreen_.placement;
  Log::Line("Ad closed: interstitial at " + PlacementName(placement));
  EndFullScreen();
  // Starts the cap period that InterstitialRefusal checks. Rewarded videos don't touch this time,
  // so they never delay an interstitial.
  lastInterstitialClosedAt_ = Now();
  Post([this, placement] { interstitialClosed.Raise(placement); });
}

// No event is posted, so code waiting for rewardedVideoCompleted hears nothing after a skip.
void LocalAdClient::SkipRewardedVideo() {
  if (fullScreen_.kind != Kind::kRewarded) return;
  Log::Line("Ad skipped: rewarded at " + PlacementName(fullScreen_.placement) + " (no reward)");
  EndFullScreen();
}

std::shared_ptr<AdBannerView> LocalAdClient::CreateBannerView() {
  auto view = std::make_shared<AdBannerView>(nextBannerId_++);
  // The list doesn't keep the view alive: the caller holds the owning pointer, and PollInput
  // notices when it is gone.
  banners_.push_back({view, view->id(), {}, false});
  return view;
}

// Matches by id and gives null for a view that isn't in the list, which makes showing or hiding it
// do nothing. The pointer leads into banners_, so it must not be kept across a change to that
// list.
LocalAdClient::Banner* LocalAdClient::FindBanner(const AdBannerView& view) {
  for (Banner& b : banners_)
    if (b.id == view.id()) return &b;
  return nullptr;
}

// Takes the strip down but keeps the record, so the view can be shown again. Does no harm when no
// strip is up.
void LocalAdClient::RemoveStrip(Banner& banner) {
  DestroyObject(engine_, banner.strip);
  banner.strip = {};
  banner.shown = false;
}

void LocalAdClient::ShowBanner(AdBannerView& view, int placement) {
  Banner* banner = FindBanner(view);
  if (!banner) return;
  if (settings_.off) return Refuse(Kind::kBanner, placement, "ads off");
  // Banners have no load step, so their fill is drawn on each show. A refusal returns before
  // RemoveStrip and leaves a strip already up in place.
  if (random_.Value() >= settings_.bannerFill)
    return Refuse(Kind::kBanner, placement, "not loaded");
  RemoveStrip(*banner);
  Scene& scene = engine_.scene();
  SceneObject* root = Root(engine_, "AdBanner", kBannerSortOrder);
  // Along the top edge, between the corners that hold the game's counters and buttons.
  SceneObject* strip = Element(
      scene, "Strip", root,
      {{0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 1, 0}, {0, 0, 0}, {kBannerWidth, kBannerHeight, 0}});
  const HouseCard& card = NextCard();
  Color face = card.colour;
  face.a = 0.95f;
  // The strip lets presses through, so the game beneath it stays usable.
  AddPicture(strip, "panel", face, false);
  AddText(
      Element(scene, "Tag", strip, {{0, 0, 0}, {0, 1, 0}, {0, 0.5f, 0}, {12, 0, 0}, {50, 0, 0}}),
      "AD", 20, kGold, TextAlignment::kMiddleLeft);
  // The anchors span the strip, so the size is a difference from its width: kBannerWidth +
  // (kBannerTextWidth - kBannerWidth) leaves the words exactly kBannerTextWidth wide. The 20 to
  // the right makes room for the tag.
  AddText(Element(scene, "Words", strip,
                  {{0, 0, 0},
                   {1, 1, 0},
                   {0.5f, 0.5f, 0},
                   {20, 0, 0},
                   {kBannerTextWidth - kBannerWidth, 0, 0}}),
          BannerLine(card), kBannerTextSize);
  banner->strip = root;
  banner->shown = true;
  Log::Line("Ad shown: banner at " + PlacementName(placement));
}

void LocalAdClient::HideBanner(AdBannerView& view) {
  if (Banner* banner = FindBanner(view)) RemoveStrip(*banner);
}

void LocalAdClient::HideAllAds() {
  for (Banner& b : banners_) RemoveStrip(b);
}

int LocalAdClient::LiveBannerViews() const {
  return static_cast<int>(std::count_if(banners_.begin(), banners_.end(),
                                        [](const Banner& b) { return !b.view.expired(); }));
}

int LocalAdClient::ShownBanners() const {
  return static_cast<int>(std::count_if(banners_.begin(), banners_.end(),
                                        [](const Banner& b) { return b.shown && b.strip; }));
}

// Settles due loads first, then moves the full-screen ad on, then clears up banners. Loads finish
// and countdowns advance only through this call.
void LocalAdClient::PollInput(Engine&) {
  FinishLoads();
  UpdateFullScreen();
  // A view its owner dropped takes its strip with it.
  for (Banner& b : banners_)
    if (b.view.expired()) RemoveStrip(b);
  // Has to follow the loop above: erasing a record first would lose the reference to its strip and
  // leave it on screen.
  std::erase_if(banners_, [](const Banner& b) { return b.view.expired(); });
}

}  // namespace platform
