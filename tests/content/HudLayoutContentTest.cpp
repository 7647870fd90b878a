// The HUD of the two gameplay scenes as a player reads it, on a wide screen and on two small
// ones: every text fits its box and breaks only between words, titles stand in the middle,
// nothing a player must read lies under another element, the challenge clock shows from the
// start, the won rifle fits its panel over the player's own, and K is heard.
// tools/content/make_gameplay_scenes.py writes these files; re-run it after changing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/ScenesFixture.h"
#include "level/CaptureScreen.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/Widgets.h"
#include "targets/DamageManager.h"
#include "targets/Enemy.h"
#include "targets/EnemyDeath.h"

namespace {

using platform::SceneObject;
using platform::UiElement;
using platform::UiRect;

using scenes::kScenes;
using scenes::SceneCase;
constexpr const char* kCanvas = "UIController/Canvas";

struct Screen {
  float width, height;
};
constexpr Screen kScreens[] = {{1280, 720}, {800, 450}, {640, 360}};

// A gameplay scene loaded as the content tests load it, with the input a player's keys reach.
class Hud : public scenes::LoadedScene {
 public:
  Hud(const char* file, GameManager::LevelType mode, int level = 1)
      : LoadedScene(file, mode, level), input(engine) {}

  // An object of the HUD's canvas by its path below it, shown or not.
  SceneObject* Find(const std::string& path) {
    SceneObject* canvas = scene().Find(kCanvas);
    platform::Transform* t = canvas ? canvas->transform().Find(path) : nullptr;
    return t ? &t->object() : nullptr;
  }
  // Runs frames for `seconds` of the manual clock: long enough for panels to finish arriving.
  void Run(double seconds) { engine.RunFrames(static_cast<int>(seconds * 60)); }
  // The objective panel's button, as a player presses it, and the panel played out.
  bool CloseObjective() {
    platform::Button* close = platform::Button::FindByName(scene(), "HowToPlayOff");
    if (!close || !close->Click()) return false;
    return RunUntil([&] { return !ui->objectiveObject->activeInHierarchy(); }, 2);
  }

  platform::InputSystem input;
};

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.x >= outer.x - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
         inner.y >= outer.y - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}

// The letters' box on the screen, from the bottom-left corner as the layout's rectangles are.
UiRect Ink(const platform::Font::Layout& layout, float screenHeight) {
  if (layout.glyphs.empty()) return {};
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const auto& g : layout.glyphs) {
    left = std::min(left, g.x0);
    right = std::max(right, g.x1);
    top = std::min(top, g.y0);
    bottom = std::max(bottom, g.y1);
  }
  return {left, screenHeight - bottom, right - left, bottom - top};
}

// What a player reads on one screen of the HUD.
struct Shown {
  const UiElement* element;
  platform::Font::Layout layout;
  UiRect ink;
};

// Checks every text on the screen and hands back what was laid out.
std::vector<Shown> CheckTexts(const std::vector<UiElement>& elements, const Screen& screen) {
  std::vector<Shown> shown;
  for (const UiElement& e : elements) {
    if (!e.text || e.text->text.empty()) continue;
    const std::string where = e.object->Path() + " \"" + e.text->text + "\"";
    Shown s{&e, {}, {}};
    if (!platform::UiRenderer::LayOutText(e, screen.height, platform::Font::Default(), s.layout))
      continue;
    s.ink = Ink(s.layout, screen.height);
    // A line ends where the text had a space or a newline, never inside a word.
    const std::vector<platform::RichChar> letters = platform::ParseRichText(e.text->text, {});
    for (size_t l = 0; l + 1 < s.layout.lineRanges.size(); ++l) {
      const size_t end = s.layout.lineRanges[l].second;
      EXPECT_TRUE(end < letters.size() &&
                  (letters[end].codepoint == ' ' || letters[end].codepoint == '\n'))
          << where << ": a line breaks inside a word";
    }
    // At its own size, grown or shrunk with the screen: the HUD's boxes hold their texts
    // without the smaller letters kept for texts that would not fit.
    EXPECT_NEAR(s.layout.pixelSize, static_cast<float>(e.text->fontSize) * e.scale, 0.5f)
        << where << ": drawn smaller or larger than its size";
    EXPECT_LE(s.layout.width, e.rect.width + 0.5f) << where << ": wider than its box";
    EXPECT_LE(s.layout.height, e.rect.height + 0.5f) << where << ": taller than its box";
    shown.push_back(std::move(s));
  }
  // No letters lie over another element unless it holds the whole text (the button it is on,
  // the panel or band behind it), nor over another text's letters.
  for (const Shown& s : shown) {
    for (const UiElement& other : elements) {
      if (other.object == s.element->object || Inside(s.element->rect, other.rect)) continue;
      if (!other.image && !other.slider && !other.button) continue;
      EXPECT_FALSE(Overlap(s.ink, other.rect))
          << s.element->object->Path() << " \"" << s.element->text->text << "\" runs over "
          << other.object->Path();
    }
    for (const Shown& t : shown) {
      if (&t == &s) continue;
      EXPECT_FALSE(Overlap(s.ink, t.ink))
          << s.element->object->Path() << " runs over " << t.element->object->Path();
    }
  }
  return shown;
}

// One screen of the HUD: how a level gets there.
struct State {
  const char* name;
  std::function<void(Hud&)> reach;
};

// Each scene on its own, so the two run side by side.
class HudScreens : public ::testing::TestWithParam<SceneCase> {};

TEST_P(HudScreens, EveryTextFitsItsBoxAtEverySizeAndTitlesStandInTheMiddle) {
  if (!platform::Font::Default().Load()) GTEST_SKIP() << "the game's font is not installed";
  auto close = [](Hud& h) { ASSERT_TRUE(h.CloseObjective()); };
  auto showHint = [](const char* name, const char* words = nullptr) {
    return [=](Hud& h) {
      ASSERT_TRUE(h.CloseObjective());
      SceneObject* hint = h.Find(name);
      ASSERT_NE(hint, nullptr) << name;
      hint->SetActive(true);
      if (words) hint->GetComponent<platform::Text>()->SetText(words);
    };
  };
  const State states[] = {
      {"objective", [](Hud&) {}},
      {"playing", close},
      {"scope",
       [&](Hud& h) {
         close(h);
         ASSERT_TRUE(platform::Button::FindByName(h.scene(), "ScopeToggle")->Click());
       }},
      {"head-shot hint", showHint("HeadHitHint")},
      {"no-scope hint", showHint("NoScopeHint")},
      {"head shots only", showHint("HeadshotOnly")},
      {"alarm", showHint("EnemyAlertedText", "CCTV Camera has caught a Suspicious Activity")},
      {"brief",
       [&](Hud& h) {
         close(h);
         h.ui->EnableCProBrief();
       }},
      {"paused",
       [&](Hud& h) {
         close(h);
         ASSERT_TRUE(platform::Button::FindByName(h.scene(), "PauseGame")->Click());
       }},
      {"won rifle",
       [&](Hud& h) {
         close(h);
         h.ui->ShowUnlockedGun();
       }},
      {"complete",
       [&](Hud& h) {
         close(h);
         h.ui->ShowLevelComplete();
       }},
      {"failed by an alarm",
       [&](Hud& h) {
         close(h);
         h.ui->EnemyAlertedText->GetComponent<platform::Text>()->SetText(
             "Police has seen you killing !");
         h.ui->EnemyAlertedShow();
         h.ui->ShowLevelFailed();
       }},
      {"loading",
       [&](Hud& h) {
         close(h);
         h.Find("LoadingPanel")->SetActive(true);
       }},
  };
  const char* file = GetParam().file;
  for (const State& state : states) {
    SCOPED_TRACE(std::string(file) + ", " + state.name);
    Hud hud(file, GameManager::LevelType::ChallangeMode);
    ASSERT_TRUE(hud.loaded) << hud.error;
    ASSERT_NE(hud.ui, nullptr);
    hud.engine.RunFrame();
    state.reach(hud);
    if (::testing::Test::HasFatalFailure()) return;
    hud.Run(1.5);
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + "x" +
                   std::to_string(static_cast<int>(screen.height)));
      const std::vector<UiElement> elements =
          platform::UiLayout::Collect(hud.scene(), screen.width, screen.height);
      const std::vector<Shown> shown = CheckTexts(elements, screen);
      EXPECT_FALSE(shown.empty());
      // Panel titles stand in the middle of the screen.
      for (const Shown& s : shown) {
        if (s.element->object->name() != "Title") continue;
        EXPECT_NEAR(s.ink.x + s.ink.width / 2, screen.width / 2, 2) << s.element->object->Path();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothScenes, HudScreens, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                           return std::filesystem::path(info.param.file).stem().string();
                         });

TEST(HudLayoutTest, EveryObjectiveAndEveryReasonForALossFitsItsPanel) {
  if (!platform::Font::Default().Load()) GTEST_SKIP() << "the game's font is not installed";
  Hud hud(kScenes[0].file, GameManager::LevelType::JungleMode);
  ASSERT_TRUE(hud.loaded) << hud.error;
  ASSERT_NE(hud.gm, nullptr);
  hud.Run(1.5);
  ASSERT_TRUE(hud.ui->objectiveText);
  std::vector<std::string> objectives{hud.gm->freeRoamObjective};
  for (const auto* list :
       {&hud.gm->levelManager, &hud.gm->levelManagerChallange, &hud.gm->levelManagerProMode})
    for (const GameManager::LevelManager& level : *list) objectives.push_back(level.objective);
  auto check = [&](platform::Text& text, const std::vector<std::string>& words) {
    for (const std::string& w : words) {
      SCOPED_TRACE(w);
      text.SetText(w);
      for (const Screen& screen : kScreens)
        CheckTexts(platform::UiLayout::Collect(hud.scene(), screen.width, screen.height), screen);
    }
  };
  check(*hud.ui->objectiveText, objectives);

  ASSERT_TRUE(hud.CloseObjective());
  hud.ui->ShowLevelFailed();
  hud.Run(1.5);
  ASSERT_TRUE(hud.ui->failedReasonText);
  check(*hud.ui->failedReasonText,
        {GameManager::kTimeUp, GameManager::kBitten, DamageManager::kAlertText,
         EnemyDeath::kBodyShot, Enemy::kEscaped});
}

TEST(HudLayoutTest, TheAlarmReadsOverTheFailedPanelItBrings) {
  Hud hud(kScenes[0].file, GameManager::LevelType::JungleMode, 8);
  ASSERT_TRUE(hud.loaded) << hud.error;
  hud.engine.RunFrame();
  ASSERT_TRUE(hud.CloseObjective());
  hud.ui->EnemyAlertedShow();
  hud.ui->ShowLevelFailed();
  hud.Run(1.5);
  for (const Screen& screen : kScreens) {
    const std::vector<UiElement> elements =
        platform::UiLayout::Collect(hud.scene(), screen.width, screen.height);
    const auto alert = std::find_if(elements.begin(), elements.end(), [&](const UiElement& e) {
      return e.object == hud.ui->EnemyAlertedText.get();
    });
    ASSERT_NE(alert, elements.end()) << "the alarm is not on the screen";
    ASSERT_NE(alert->text, nullptr);
    // Nothing is drawn over it: not the failed panel's dimming, nor anything else.
    for (auto later = alert + 1; later != elements.end(); ++later)
      EXPECT_FALSE(Overlap(later->rect, alert->rect)) << later->object->Path() << " covers it";
    // Its words are light against the dark band it stands on.
    ASSERT_NE(alert->image, nullptr);
    auto luminance = [](const platform::Color& c) {
      return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    };
    const platform::Color band = alert->image->color;
    EXPECT_GE(band.a, 0.6f);
    EXPECT_GT((luminance(alert->text->color) + 0.05f) / (luminance(band) + 0.05f), 4.5f);
  }
}

TEST(HudLayoutTest, TheChallengeClockShowsFromTheStartAndCountsOnceTheObjectiveCloses) {
  for (const SceneCase& c : kScenes) {
    const char* file = c.file;
    SCOPED_TRACE(file);
    Hud hud(file, GameManager::LevelType::ChallangeMode);
    ASSERT_TRUE(hud.loaded) << hud.error;
    ASSERT_NE(hud.ui, nullptr);
    ASSERT_NE(hud.gm, nullptr);
    hud.Run(1);
    ASSERT_TRUE(hud.ui->objectiveObject->activeInHierarchy());
    ASSERT_TRUE(hud.ui->timerBg);
    EXPECT_TRUE(hud.ui->timerBg->activeInHierarchy()) << "the clock is hidden";
    const float before = hud.gm->gameplayTimer;
    EXPECT_GT(before, 0);
    // On the screen, readable: no element of the objective panel lies over it.
    const std::vector<UiElement> elements = platform::UiLayout::Collect(hud.scene(), 1280, 720);
    const auto clock = std::find_if(elements.begin(), elements.end(), [&](const UiElement& e) {
      return e.object == &hud.ui->gameplayTimerText->object();
    });
    ASSERT_NE(clock, elements.end()) << "the clock's text is not drawn";
    EXPECT_FALSE(clock->text->text.empty());
    for (auto later = clock + 1; later != elements.end(); ++later)
      EXPECT_FALSE(Overlap(later->rect, clock->rect)) << later->object->Path() << " covers it";
    // It stands still until the panel is closed, then counts down.
    hud.Run(1);
    EXPECT_EQ(hud.gm->gameplayTimer, before);
    ASSERT_TRUE(hud.CloseObjective());
    hud.Run(1);
    EXPECT_LT(hud.gm->gameplayTimer, before);
    EXPECT_TRUE(hud.ui->timerBg->activeInHierarchy());
  }
}

TEST(HudLayoutTest, TheWonRifleFitsItsPanelOverThePlayersOwn) {
  Hud hud(kScenes[0].file, GameManager::LevelType::JungleMode);
  ASSERT_TRUE(hud.loaded) << hud.error;
  hud.engine.RunFrame();
  ASSERT_TRUE(hud.CloseObjective());
  hud.ui->ShowUnlockedGun();
  hud.Run(1.5);
  ASSERT_TRUE(hud.ui->gunUnlockedCamera);
  auto* showcase = hud.ui->gunUnlockedCamera->GetComponent<platform::Camera>();
  ASSERT_NE(showcase, nullptr);
  // It draws last of the player's cameras and over all they drew, the player's rifle too.
  const std::vector<platform::Camera*> drawing = platform::Camera::AllDrawing(hud.scene());
  ASSERT_FALSE(drawing.empty());
  EXPECT_EQ(drawing.back(), showcase);
  EXPECT_TRUE(showcase->clearColor);

  ASSERT_EQ(hud.ui->gunsUnlockedModel.size(), 2u);
  // After level 1 the first shows; the one won after level 5 is held the same way.
  ASSERT_TRUE(hud.ui->gunsUnlockedModel[0]->activeInHierarchy());
  for (size_t shown = 0; shown < 2; ++shown)
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(std::to_string(shown) + ", " + std::to_string(static_cast<int>(screen.width)));
      for (size_t m = 0; m < 2; ++m) hud.ui->gunsUnlockedModel[m]->SetActive(m == shown);
      SceneObject* model = hud.ui->gunsUnlockedModel[shown].get();
      // Between the panel's words and its claim button, and at least a third of the width.
      const std::vector<UiElement> elements =
          platform::UiLayout::Collect(hud.scene(), screen.width, screen.height);
      float wordsBottom = screen.height, buttonTop = 0;
      for (const UiElement& e : elements) {
        if (e.object->name() == "Label" && e.text && e.text->text == "A new rifle is yours")
          wordsBottom = e.rect.y;
        if (e.object->name() == "ClaimUnlockedGun") buttonTop = e.rect.yMax();
      }
      ASSERT_GT(wordsBottom, buttonTop);
      float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
      int meshes = 0;
      std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (auto* r = o.GetComponent<platform::MeshRenderer>(); r && r->mesh) {
          ++meshes;
          const platform::Vec3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
          for (int k = 0; k < 8; ++k) {
            const platform::Vec3 corner{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y,
                                        k & 4 ? hi.z : lo.z};
            const platform::Vec3 p = showcase->WorldToScreenPoint(
                o.transform().TransformPoint(corner), screen.width, screen.height);
            EXPECT_GT(p.z, 0);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
          }
        }
        for (const platform::Transform* child : o.transform().children()) visit(child->object());
      };
      visit(*model);
      ASSERT_GT(meshes, 0);
      EXPECT_GE(left, screen.width * 0.05f);
      EXPECT_LE(right, screen.width * 0.95f);
      EXPECT_GT(right - left, screen.width / 3);
      EXPECT_GE(bottom, buttonTop);
      EXPECT_LE(top, wordsBottom);
    }
}

TEST(HudLayoutTest, KIsHeardInBothScenesAndARunWithoutAScreenGoesOn) {
  // What a window writes is a window test's; here, without a screen, K is said to write
  // nothing, and the next number stays for the next run.
  for (const SceneCase& c : kScenes) {
    const char* file = c.file;
    SCOPED_TRACE(file);
    Hud hud(file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(hud.loaded) << hud.error;
    EXPECT_EQ(hud.scene().FindObjectsOfType<CaptureScreen>().size(), 1u);
    platform::NullScreenshotService none;
    hud.engine.SetScreenshots(&none);
    platform::LogCapture log;
    hud.engine.RunFrame();
    hud.input.input().PressKey(platform::Key::kK);
    hud.engine.RunFrames(2);
    EXPECT_EQ(log.Count("Screenshots: no screen in this run"), 1);
    EXPECT_EQ(hud.scene().FindObjectOfType<CaptureScreen>()->num, 1);
    hud.engine.SetScreenshots(nullptr);
  }
}

}  // namespace
