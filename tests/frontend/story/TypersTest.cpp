// The typed texts: the brief on the game's clock, the story after its delay on the real clock,
// and the objective lines in a fresh order at every showing, none twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frontend/story/AutoType.h"
#include "frontend/story/StoreObjectiveText.h"
#include "frontend/story/TypeAutomaticallyNew.h"
#include "frontend/story/TypeAutomaticallyNew1.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using support::RunFor;

class TypersTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = &engine.NewScene("Gameplay", 1); }

  platform::Text* TextObject(const std::string& name, bool active = true) {
    SceneObject* o = scene->CreateObject(name);
    o->SetActive(active);
    return o->AddComponent<platform::Text>();
  }

  platform::Engine engine;  // 60 frames a second
  platform::Scene* scene = nullptr;
};

TEST_F(TypersTest, TheBriefTypesALetterEveryTwentiethOfAGameSecondAndSlowsWithTheGame) {
  platform::Text* text = TextObject("Brief");
  text->SetText("placeholder");
  auto* typer = text->object().AddComponent<AutoType>();
  typer->story = "Shoot the tank";
  engine.RunFrame();
  EXPECT_EQ(text->text, "S");  // emptied, then the first letter at once
  RunFor(engine, 0.25);
  EXPECT_EQ(text->text, "Shoot ");
  engine.time().SetTimeScale(0.5f);
  RunFor(engine, 0.25);
  EXPECT_EQ(text->text, "Shoot th");  // half the pace: two letters in 0.25 s
  engine.time().SetTimeScale(0);
  RunFor(engine, 1);
  EXPECT_EQ(text->text, "Shoot th");  // stands still with the game
  engine.time().SetTimeScale(1);
  RunFor(engine, 1);
  EXPECT_EQ(text->text, "Shoot the tank");
}

TEST_F(TypersTest, AWholeCharacterIsALetter) {
  platform::Text* text = TextObject("Brief");
  auto* typer = text->object().AddComponent<AutoType>();
  typer->story = "\xC3\xA9t\xC3\xA9";  // "été"
  engine.RunFrame();
  EXPECT_EQ(text->text, "\xC3\xA9");
  RunFor(engine, 0.05);
  EXPECT_EQ(text->text, "\xC3\xA9t");
}

TEST_F(TypersTest, TheStoryWaitsItsTimerOnTheGameClockThenTypesOnTheRealClockAtEveryShowing) {
  platform::Text* text = TextObject("Story", false);
  text->SetText("old");
  auto* typer = text->object().AddComponent<TypeAutomaticallyNew>();
  typer->timer = 1;
  typer->story = "They came at night.";
  text->object().SetActive(true);
  EXPECT_EQ(text->text, "");
  // The delay stands still while the game is paused...
  engine.time().SetTimeScale(0);
  RunFor(engine, 2);
  EXPECT_EQ(text->text, "");
  engine.time().SetTimeScale(1);
  RunFor(engine, 1.0);
  // ... the letters do not: 0.03 s of real time each, paused or not.
  engine.time().SetTimeScale(0);
  RunFor(engine, 0.3);
  EXPECT_EQ(text->text.size(), 10u);
  RunFor(engine, 1);
  EXPECT_EQ(text->text, "They came at night.");

  // Shown again, it starts over from nothing.
  engine.time().SetTimeScale(1);
  text->object().SetActive(false);
  text->object().SetActive(true);
  EXPECT_EQ(text->text, "");
  RunFor(engine, 0.9);
  EXPECT_EQ(text->text, "");
  RunFor(engine, 1);
  EXPECT_EQ(text->text, "They came at night.");
}

class ObjectiveLinesTest : public TypersTest {
 protected:
  // A panel of `texts` lines over the level's objective `lines`; hidden until shown.
  void Build(int texts, std::vector<std::string> lines) {
    scene->CreateObject("Level")->AddComponent<StoreObjectiveText>()->textToDisplay = lines;
    panel = scene->CreateObject("Objective Panel");
    panel->SetActive(false);
    typer = panel->AddComponent<TypeAutomaticallyNew1>();
    for (int k = 0; k < texts; ++k) {
      SceneObject* o = scene->CreateObject("Line " + std::to_string(k + 1), &panel->transform());
      typer->textObj.push_back(o->AddComponent<platform::Text>());
    }
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& t : typer->textObj) out.push_back(t->text);
    return out;
  }

  SceneObject* panel = nullptr;
  TypeAutomaticallyNew1* typer = nullptr;
};

TEST_F(ObjectiveLinesTest, EveryLineIsTypedOnceOnTheRealClockInADrawnOrder) {
  const std::vector<std::string> lines = {"Shoot the knot.", "The load falls on them.",
                                          "Do not shoot a guard in sight of another.",
                                          "Take your time."};
  Build(4, lines);
  panel->SetActive(true);
  engine.time().SetTimeScale(0);  // typed on a paused screen too
  RunFor(engine, 0.03);
  // One letter at once, then one a frame: the 0.015 s wait is shorter than a frame.
  EXPECT_EQ(Shown()[0].size(), 3u);
  RunFor(engine, 5);
  std::vector<std::string> shown = Shown();
  std::vector<std::string> sorted = shown, expected = lines;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
  // The last line left is never drawn while another remains: the list's last line can only
  // come last.
  EXPECT_EQ(shown[3], lines[3]);
  EXPECT_EQ(typer->count, 3);
  EXPECT_TRUE(typer->story.empty());
}

TEST_F(ObjectiveLinesTest, WithTwoLinesLeftTheFirstOfThemIsAlwaysChosen) {
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    SetUp();
    engine.SetSeed(static_cast<uint64_t>(run + 1));
    Build(2, {"first", "second"});
    panel->SetActive(true);
    RunFor(engine, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"first", "second"}));
  }
}

TEST_F(ObjectiveLinesTest, ShowingThePanelAgainStartsOverWithAFreshOrder) {
  Build(3, {"a1", "b2", "c3", "d4", "e5", "f6"});
  std::set<std::vector<std::string>> orders;
  for (int k = 0; k < 12; ++k) {
    panel->SetActive(true);
    engine.RunFrame();
    // Emptied first: only the new order's first letters are there.
    for (const std::string& s : Shown()) EXPECT_LE(s.size(), 2u) << "not emptied first";
    RunFor(engine, 0.5);
    orders.insert(Shown());
    panel->SetActive(false);
  }
  EXPECT_GT(orders.size(), 3u);
}

TEST_F(ObjectiveLinesTest, LinesBeyondTheFourthGoOnInTheFourthText) {
  Build(6, {"one", "two", "three", "four", "five", "six"});
  panel->SetActive(true);
  RunFor(engine, 2);
  std::vector<std::string> shown = Shown();
  EXPECT_EQ(shown[4], "");
  EXPECT_EQ(shown[5], "");
  std::string all;
  for (const std::string& s : shown) all += s;
  EXPECT_EQ(all.size(), std::string("onetwothreefourfivesix").size());
  EXPECT_GT(shown[3].size(), 5u);  // three lines one after another
}

TEST_F(ObjectiveLinesTest, FewerLinesThanTextsLeaveTheRestEmpty) {
  Build(4, {"only", "two"});
  panel->SetActive(true);
  RunFor(engine, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"only", "two", "", ""}));
  EXPECT_FALSE(typer->IsSequenceRunning("TypeLines"));
}

TEST_F(ObjectiveLinesTest, WithoutObjectiveLinesThePanelStaysEmpty) {
  panel = scene->CreateObject("Objective Panel");
  panel->SetActive(false);
  typer = panel->AddComponent<TypeAutomaticallyNew1>();
  typer->textObj = {scene->CreateObject("Line")->AddComponent<platform::Text>()};
  typer->textObj[0]->SetText("old");
  panel->SetActive(true);
  RunFor(engine, 0.5);
  EXPECT_EQ(typer->textObj[0]->text, "");
}

}  // namespace
