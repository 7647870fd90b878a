// The consent question: when it is asked, what each answer keeps, the policy link, and the
// frozen game while it is open. Each "start" is a new scene over the same store.

#include "ads/ConsentScript.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/WebLinks.h"
#include "platform/store/PrefsStore.h"
#include "support/TestFolder.h"

namespace {

constexpr char kPolicy[] = "https://sniperridge.example.com/privacy";

// The fixture owns the store and the link service and the engine holds plain pointers to them.
// Members are destroyed in reverse order, so engine, declared after both, goes first; keep that
// order.
class Consent : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = support::FreshTestFolder("sniper-consent");
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    engine.SetPrefs(store.get());
    engine.SetWebLinks(&links);
  }
  void TearDown() override {
    engine.SetPrefs(nullptr);
    std::filesystem::remove_all(dir);
  }
  // A start of the game: the menu with its question, past the first frame.
  ConsentScript* Start() {
    // The store is left alone here, so what an earlier start wrote decides whether the question
    // comes up. Each call also replaces dialog, which makes DialogUp() read the newest scene.
    platform::Scene& s = engine.NewScene("Menu", 0);
    // The time scale belongs to the engine and outlives a scene. Without this reset, a 0 left by
    // an unanswered question would carry over into the next start.
    engine.time().SetTimeScale(1);
    dialog = s.CreateObject("ConsentDialog");
    // Hidden beforehand, so a dialog that is up after the first frame was raised by the script.
    dialog->SetActive(false);
    auto* c = s.CreateObject("Consent")->AddComponent<ConsentScript>();
    c->PrivacyPolicy = kPolicy;
    // The script reaches the dialog through this field, so it has to be set before RunFrame()
    // gives the script its first frame.
    c->dialog = dialog;
    engine.RunFrame();
    return c;
  }
  bool DialogUp() const { return dialog->activeSelf(); }
  // A key that was never written reads as -1, which keeps it apart from a stored 0.
  int Stored(const char* key) const { return store->GetInt(key, -1); }

  std::filesystem::path dir;
  std::unique_ptr<platform::PrefsStore> store;
  platform::LoggedWebLinks links;
  platform::Engine engine;
  platform::SceneObject* dialog = nullptr;
};

TEST_F(Consent, TheFirstStartAsksAndNothingMovesUntilTheAnswer) {
  platform::LogCapture log;
  ConsentScript* c = Start();
  EXPECT_TRUE(DialogUp());
  EXPECT_TRUE(log.Contains("Initailizing start called..."));
  EXPECT_TRUE(ConsentScript::showConsent(*c));
  // Frames still run while the question is open; it is scaled time that must stand still, so its
  // value is held across 120 of them.
  const double scaled = engine.time().ScaledTime();
  engine.RunFrames(120);
  EXPECT_EQ(engine.time().TimeScale(), 0.0f);
  EXPECT_EQ(engine.time().ScaledTime(), scaled);
  c->Yes();
  EXPECT_FALSE(DialogUp());
  EXPECT_EQ(engine.time().TimeScale(), 1.0f);
  // A stored 1 means the question is settled, not that it should be shown; the next start reads it
  // and stays quiet.
  EXPECT_EQ(Stored(PrefsKeys::showConsent), 1);
  EXPECT_EQ(Stored(PrefsKeys::setConsent), 1);
  EXPECT_TRUE(ConsentScript::getuserconsent(*c));

  c = Start();
  EXPECT_FALSE(DialogUp()) << "answered once, never asked by itself again";
  EXPECT_EQ(engine.time().TimeScale(), 1.0f);
}

TEST_F(Consent, EachAnswerKeepsWhatItSays) {
  struct Case {
    const char* answer;
    int showConsent;  // -1: never written
    int setConsent;
    bool askedAgain;
  };
  // Yes and No both settle the question and differ in setConsent alone. Decline stores the refusal
  // but leaves showConsent unwritten, so the next start asks again.
  const Case cases[] = {
      {"Yes", 1, 1, false},
      {"No", 1, 0, false},
      {"Decline", -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Undoes the previous row, whose answer left showConsent at 1 and would keep the dialog down.
    store->SetInt(PrefsKeys::showConsent, 0);
    // Starting from 1 means the 0 expected after No has to be written by the answer itself.
    store->SetInt(PrefsKeys::setConsent, 1);
    // Setting the key to 0 would make it read 0 rather than the -1 this row expects, so Decline
    // needs a store without the key.
    if (std::string(c.answer) == "Decline") {
      // A fresh store: the question's key has never been written.
      engine.SetPrefs(nullptr);
      // The engine has let go of the store by now; closing it next means its file is no longer
      // open when the folder is removed.
      store.reset();
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
      engine.SetPrefs(store.get());
    }
    ConsentScript* script = Start();
    ASSERT_TRUE(DialogUp());
    // Called by name, the way the menu's buttons name their methods.
    ASSERT_TRUE(script->CallMethod(c.answer));
    EXPECT_FALSE(DialogUp());
    EXPECT_EQ(engine.time().TimeScale(), 1.0f);
    EXPECT_EQ(Stored(PrefsKeys::showConsent), c.showConsent);
    EXPECT_EQ(Stored(PrefsKeys::setConsent), c.setConsent);
    // A second start over the same store shows what the answer left behind.
    Start();
    EXPECT_EQ(DialogUp(), c.askedAgain);
  }
}

TEST_F(Consent, ThePolicyLinkSettlesTheQuestionEvenIfTheDialogIsThenDeclined) {
  ConsentScript* c = Start();
  c->openPrivacyPolicy();
  EXPECT_EQ(links.opened(), std::vector<std::string>{kPolicy});
  EXPECT_TRUE(DialogUp()) << "the dialog waits for a button";
  // Opening the policy settles the question by itself, before any button is pressed.
  EXPECT_EQ(Stored(PrefsKeys::showConsent), 1);
  // Decline writes setConsent and leaves showConsent as it finds it. Here that is the 1 from the
  // link, so the next start does not ask, unlike a Decline on a fresh store.
  c->Decline();
  EXPECT_EQ(Stored(PrefsKeys::setConsent), 0);
  EXPECT_FALSE(ConsentScript::getuserconsent(*c));
  Start();
  EXPECT_FALSE(DialogUp());
}

TEST_F(Consent, ThePolicyAddressGoesThroughTheLinkServiceOnly) {
  ConsentScript* c = Start();
  c->PrivacyPolicy = "file:///etc/passwd";
  c->openPrivacyPolicy();
  EXPECT_TRUE(links.opened().empty()) << "refused by the link service";
  // With no link service at all, the call must still return and leave a line in the log.
  engine.SetWebLinks(nullptr);
  platform::LogCapture log;
  c->PrivacyPolicy = kPolicy;
  c->openPrivacyPolicy();
  EXPECT_TRUE(log.Contains("not opening"));
}

TEST_F(Consent, ComingFromAnotherSceneSkipsTheDialogOnceAndTheQuitClearsIt) {
  store->SetInt(PrefsKeys::Coming_From_OtherScene, 1);
  platform::LogCapture log;
  ConsentScript* c = Start();
  EXPECT_FALSE(DialogUp()) << "the dialog is not touched";
  EXPECT_FALSE(log.Contains("Initailizing start called..."));
  EXPECT_EQ(Stored(PrefsKeys::Coming_From_OtherScene), 0);
  // Skipping the dialog does not skip the freeze: the game stays at time scale 0 until the
  // question is raised and answered.
  EXPECT_EQ(engine.time().TimeScale(), 0.0f) << "the question is still due";
  c->ShowConsentDialog();
  EXPECT_TRUE(DialogUp());

  // The start above already cleared the flag, so it is set again to show that shutdown clears it
  // too.
  store->SetInt(PrefsKeys::Coming_From_OtherScene, 1);
  engine.Shutdown();
  EXPECT_EQ(Stored(PrefsKeys::Coming_From_OtherScene), 0);
}

TEST_F(Consent, TheSettingsEntryAsksAgainAndANewAnswerOverwritesTheOld) {
  ConsentScript* c = Start();
  c->Yes();
  // The stored Yes keeps this start from asking or freezing, so the dialog below is opened by
  // ShowConsentDialog() alone.
  c = Start();
  c->ShowConsentDialog();
  EXPECT_TRUE(DialogUp());
  EXPECT_EQ(engine.time().TimeScale(), 1.0f) << "asked again, the game goes on";
  c->No();
  EXPECT_FALSE(DialogUp());
  EXPECT_EQ(Stored(PrefsKeys::setConsent), 0);
}

}  // namespace
