// The weapon holder: it finds its weapons, hands them its camera, takes the first one in hand
// when its camera is on, switches round the list and passes the buttons to the one in hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/kits/FirstPerson.h"
#include "platform/render/Camera.h"

namespace {

using platform::Camera;
using platform::SceneObject;
using platform::Weapon;
using platform::WeaponHolder;

// Writes every call it gets, as "name:Call", to one shared journal.
class LoggedWeapon : public Weapon {
  SNIPER_COMPONENT(LoggedWeapon)

 public:
  // One list for every weapon keeps the order of calls between weapons, which the switching tests
  // compare. It outlives each test, so SetUp has to clear it.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  void Shoot() override { Note("Shoot"); }
  void Reload() override { Note("Reload"); }
  void ZoomToggle() override { Note("ZoomToggle"); }
  void SetWeaponActive(bool active) override {
    this->active = active;
    Note(active ? "On" : "Off");
  }
  // Being handed a camera is kept in fields and not written to the journal. The journals compared
  // below therefore hold only switching and button calls, and one can be empty although the camera
  // was handed over.
  void SetCamera(Camera* c, float fov) override {
    camera = c;
    fieldOfView = fov;
  }

  bool active = false;
  Camera* camera = nullptr;
  float fieldOfView = 0;

 private:
  void Note(const char* call) { Journal().push_back(object().name() + ":" + call); }
};

SNIPER_COMPONENT_TYPE(LoggedWeapon, platform::Weapon) {}

// The player's rig: a camera and a holder whose weapons are under it (one of them packed
// away, inactive).
class WeaponHolderTest : public ::testing::Test {
 protected:
  // The order matters: the holder must exist before Add can hang weapons under it, and Rifle is
  // made before Pistol so that it comes first when the holder collects them. Configure runs once
  // the rig is complete but before loading ends, so a derived fixture's changes are in place
  // before the first frame.
  void SetUp() override {
    LoggedWeapon::Journal().clear();
    platform::Scene& s = engine.NewScene("Test");
    s.BeginLoading();
    SceneObject* eye = s.CreateObject("Camera");
    camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 55;
    holder = s.CreateObject("WeaponHolder")->AddComponent<WeaponHolder>();
    holder->camera = camera;
    rifle = Add("Rifle");
    SceneObject* pack = s.CreateObject("Pack", &holder->transform());
    // Pistol itself is never switched off; it is inactive only because its parent is. Collecting
    // has to look below inactive objects to find it.
    pack->SetActive(false);
    pistol = Add("Pistol", pack);
    Configure();
    s.FinishLoading();
  }
  virtual void Configure() {}
  LoggedWeapon* Add(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* o =
        engine.scene().CreateObject(name, parent ? &parent->transform() : &holder->transform());
    return o->AddComponent<LoggedWeapon>();
  }
  std::vector<std::string>& journal() { return LoggedWeapon::Journal(); }

  platform::Engine engine;
  Camera* camera = nullptr;
  WeaponHolder* holder = nullptr;
  LoggedWeapon* rifle = nullptr;
  LoggedWeapon* pistol = nullptr;
};

TEST_F(WeaponHolderTest, TheFirstFrameCollectsTheWeaponsAndTakesTheFirstInHand) {
  EXPECT_EQ(holder->current(), nullptr) << "nothing in hand before the first frame";
  engine.RunFrame();
  ASSERT_EQ(holder->weapons.size(), 2u) << "inactive ones too";
  EXPECT_EQ(holder->weapons[0].get(), rifle);
  EXPECT_EQ(holder->weapons[1].get(), pistol);
  for (LoggedWeapon* w : {rifle, pistol}) {
    EXPECT_EQ(w->camera, camera);
    EXPECT_FLOAT_EQ(w->fieldOfView, 55);
  }
  // Taking a weapon in hand first switches every weapon in the list off, the chosen one included,
  // and then switches the chosen one on.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Rifle:Off", "Pistol:Off", "Rifle:On"}));
  EXPECT_EQ(holder->current(), rifle);
  EXPECT_EQ(holder->currentIndex, 0);
}

class DisabledCameraHolderTest : public WeaponHolderTest {
  void Configure() override { camera->SetEnabled(false); }
};

TEST_F(DisabledCameraHolderTest, WithItsCameraOffNothingIsTakenInHand) {
  engine.RunFrame();
  EXPECT_EQ(holder->weapons.size(), 2u);
  EXPECT_EQ(rifle->camera, camera);
  // With the camera off the holder still collects its weapons and hands them the camera, but it
  // stops before the switch, so not even an "Off" is sent.
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(holder->current(), nullptr);
  holder->Shoot();  // nothing in hand: nothing happens
  EXPECT_TRUE(journal().empty());
}

class CameralessHolderTest : public WeaponHolderTest {
  // This empties the reference, which is not the same as a camera that is switched off: with none
  // at all the holder goes ahead and takes its first weapon.
  void Configure() override { holder->camera.Reset(); }
};

TEST_F(CameralessHolderTest, WithoutACameraTheFirstIsStillTakenInHand) {
  engine.RunFrame();
  EXPECT_EQ(holder->current(), rifle);
  EXPECT_EQ(rifle->camera, nullptr);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Rifle:Off", "Pistol:Off", "Rifle:On"}));
}

class ListedHolderTest : public WeaponHolderTest {
  void Configure() override {
    spare = Add("Spare");
    // A list that already has entries takes the place of the search. Rifle is under the holder but
    // left out, and Pistol is first in hand because the list's order counts, not the order of
    // creation.
    holder->weapons = {pistol, spare};
  }

 protected:
  LoggedWeapon* spare = nullptr;
};

TEST_F(ListedHolderTest, AListGivenInTheSceneIsKept) {
  engine.RunFrame();
  ASSERT_EQ(holder->weapons.size(), 2u);
  EXPECT_EQ(holder->current(), pistol);
  EXPECT_EQ(rifle->camera, nullptr) << "not in the list";
  EXPECT_EQ(journal(), (std::vector<std::string>{"Pistol:Off", "Spare:Off", "Pistol:On"}));
}

TEST_F(WeaponHolderTest, NextWeaponPutsTheOthersAwayAndWrapsRound) {
  engine.RunFrame();
  journal().clear();
  holder->NextWeapon();
  EXPECT_EQ(holder->current(), pistol);
  EXPECT_EQ(holder->currentIndex, 1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Rifle:Off", "Pistol:Off", "Pistol:On"}));
  holder->NextWeapon();
  EXPECT_EQ(holder->current(), rifle) << "after the last comes the first";
  EXPECT_TRUE(rifle->active);
  EXPECT_FALSE(pistol->active);

  // An index outside the list, past the end or negative, is ignored and the weapon in hand stays.
  holder->SelectWeapon(7);  // no such weapon
  holder->SelectWeapon(-1);
  EXPECT_EQ(holder->current(), rifle);
  // Simply adding one and wrapping would give (12 + 1) % 2 = 1, the pistol. Expecting the rifle
  // shows that an index outside the list is replaced by the first one instead of being counted on
  // from.
  holder->currentIndex = 12;  // a bad index from a file starts again at the first
  holder->NextWeapon();
  EXPECT_EQ(holder->current(), rifle);
}

TEST_F(WeaponHolderTest, TheButtonsGoToTheWeaponInHand) {
  engine.RunFrame();
  holder->SelectWeapon(1);
  // Drops what the first frame and the selection wrote, so that only the button calls are
  // compared. ZoomCycle reaches the weapon as ZoomToggle, and a Shoot called by name takes the
  // same way as a direct one.
  journal().clear();
  holder->Shoot();
  holder->Reload();
  holder->ZoomCycle();
  EXPECT_TRUE(holder->CallMethod("Shoot"));
  EXPECT_EQ(journal(), (std::vector<std::string>{"Pistol:Shoot", "Pistol:Reload",
                                                 "Pistol:ZoomToggle", "Pistol:Shoot"}));

  // Only the weapon component is destroyed, and a frame runs before the holder is used again. From
  // here on `pistol` must not be dereferenced. The holder has to notice that its current weapon is
  // gone, and NextWeapon must still find its way from index 1 round to the rifle.
  engine.scene().Destroy(pistol);
  engine.RunFrame();
  journal().clear();
  holder->Shoot();  // the weapon in hand is gone
  EXPECT_TRUE(journal().empty());
  holder->NextWeapon();
  EXPECT_EQ(holder->current(), rifle);
}

}  // namespace
