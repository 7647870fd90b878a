// The ads in the scenes the game ships: every scene brings its ad manager, the menu its
// consent question with its four buttons, and the banner strip keeps clear of every button
// of the HUD and the menu on a wide screen and on small ones.
// tools/content/make_gameplay_scenes.py writes these files; re-run it after changing it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/ConsentScript.h"
#include "ads/HouseCards.h"
#include "content/ScenesFixture.h"
#include "platform/core/Engine.h"
#include "platform/render/Draw2D.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/LocalAdClient.h"
#include "platform/services/WebLinks.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::SceneObject;
using platform::UiRect;

// Paths are relative to the content folder. The last test compares an entry with
// "scenes/menu.json" letter for letter, so a renamed menu must change in both places.
const char* const kFiles[] = {"scenes/menu.json", "scenes/valley.json", "scenes/canyon.json"};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: a strip from
// y 660 to 720 and a button ending at 660 give 660 < 660, which is false.
bool Overlap(const UiRect& a, const UiRect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Every button of the scene, shown or hidden, with its path.
std::vector<std::pair<std::string, UiRect>> Buttons(platform::Scene& scene, float w, float h) {
  // A button without a RectTransform has no screen rectangle and is left out. The rectangles are
  // worked out for the given w and h, so one loaded scene serves every screen size.
  std::vector<std::pair<std::string, UiRect>> out;
  for (SceneObject* o : scene.Objects())
    if (o->GetComponent<platform::Button>())
      if (auto* r = o->GetComponent<platform::RectTransform>())
        out.emplace_back(o->Path(), platform::UiLayout::ScreenRect(*r, w, h));
  return out;
}

TEST(AdsContentTest, EveryBannerStripKeepsClearOfEveryButton) {
  struct Screen {
    float width, height;
  };
  // Width to height runs from 1.33 (1024x768) through 1.78 (1280x720 and 800x450) to 2.22
  // (2400x1080), so the layout is tried both squarer and wider than 16:9.
  const Screen screens[] = {{1280, 720}, {800, 450}, {2400, 1080}, {1024, 768}};
  for (const char* file : kFiles) {
    platform::Engine engine;
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    std::string error;
    platform::Scene& s = engine.NewScene("scene", 1);
    ASSERT_TRUE(files.LoadFile(files.contentDir() + "/" + file, s, &error)) << error;
    platform::LocalAdClient ads(engine, {});
    auto view = ads.CreateBannerView();
    // Shown after the scene is loaded, because the strip is looked up in that same scene and
    // measured beside its buttons.
    ads.ShowBanner(*view, 4);
    SceneObject* strip = s.Find("AdBanner/Strip");
    ASSERT_NE(strip, nullptr);
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(file) + " at " + std::to_string(int(screen.width)) + "x" +
                   std::to_string(int(screen.height)));
      const UiRect banner = platform::UiLayout::ScreenRect(
          *strip->GetComponent<platform::RectTransform>(), screen.width, screen.height);
      // Screen y grows upward, so the top edge is at the screen's height and not at 0.
      EXPECT_EQ(banner.yMax(), screen.height) << "along the top edge";
      int buttons = 0;
      for (const auto& [path, rect] : Buttons(s, screen.width, screen.height)) {
        ++buttons;
        EXPECT_FALSE(Overlap(banner, rect)) << path;
      }
      // Guards the loop above: if no buttons were found, it would check nothing and still pass.
      EXPECT_GT(buttons, 5);
    }
  }
}

TEST(AdsContentTest, EveryHouseCardReadsOnOneLineOfTheBanner) {
  const std::vector<platform::HouseCard> cards = HouseCards();
  ASSERT_GE(cards.size(), 5u);
  for (const platform::HouseCard& card : cards) {
    const std::string line = platform::LocalAdClient::BannerLine(card);
    float width = 0, height = 0;
    // A failed measurement would leave width at 0, which passes any limit, so it ends the test
    // here.
    ASSERT_TRUE(platform::Draw2D::MeasureText(line, platform::LocalAdClient::kBannerTextSize,
                                              &width, &height));
    // The limit is on the whole line that BannerLine() builds from the card, so lengthening any
    // text that goes into it can break this.
    EXPECT_LE(width, platform::LocalAdClient::kBannerTextWidth) << line;
  }
}

TEST(AdsContentTest, EverySceneBringsTheAdManagerAndTheMenuItsQuestion) {
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    platform::Engine engine;
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    std::string error;
    platform::Scene& s = engine.NewScene("scene", 1);
    ASSERT_TRUE(files.LoadFile(files.contentDir() + "/" + file, s, &error)) << error;
    SceneObject* manager = s.Find("AdsManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->transform().parent(), nullptr) << "at the top, to live through loads";
    EXPECT_NE(manager->GetComponent<AdsManager>(), nullptr);
    // The gameplay scenes need the manager alone; what follows concerns the menu's question.
    if (std::string(file) != "scenes/menu.json") continue;
    SceneObject* consent = s.Find("Consent");
    ASSERT_NE(consent, nullptr);
    auto* script = consent->GetComponent<ConsentScript>();
    ASSERT_NE(script, nullptr);
    // Checks the address stored in the scene file against the link service's own rule, since a
    // refused address would leave the policy button opening nothing.
    EXPECT_TRUE(platform::WebLinks::Acceptable(script->PrivacyPolicy)) << script->PrivacyPolicy;
    ASSERT_TRUE(script->dialog);
    // Raised by hand, since no frame has run to let the script do it, so the buttons are looked up
    // in an open dialog.
    script->dialog->SetActive(true);
    for (const char* name : {"Yes", "No", "Decline", "openPrivacyPolicy"}) {
      platform::Button* b = platform::Button::FindByName(s, name);
      ASSERT_NE(b, nullptr) << name;
      // Exactly one target, so a press gives one answer. Each button is named after the method it
      // calls, and renaming a method in ConsentScript means changing the scene too.
      ASSERT_EQ(b->onClick.targets().size(), 1u);
      EXPECT_EQ(b->onClick.targets()[0].method, name);
    }
    bool settingsEntry = false;
    // Goes through all objects, shown or hidden, so the entry is found even when its panel is
    // closed. It must have a single target, the right method, and this scene's own Consent object.
    for (SceneObject* o : s.Objects())
      if (auto* b = o->GetComponent<platform::Button>(); b && o->name() == "ShowConsentDialog")
        settingsEntry = b->onClick.targets().size() == 1 &&
                        b->onClick.targets()[0].method == "ShowConsentDialog" &&
                        b->onClick.targets()[0].object.get() == consent;
    EXPECT_TRUE(settingsEntry) << "the main menu's way back to the question";
  }
}

}  // namespace
