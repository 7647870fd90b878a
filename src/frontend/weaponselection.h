#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

class ScrollerScript;

// The gun shop of the menu: paging through the rifles with their names, prices and rating
// bars, buying a locked one with coins, equipping an owned one by showing it, and the one
// 24-hour offer that gives gun 2 away when it runs out.
class weaponselection : public platform::Component {
  SNIPER_COMPONENT(weaponselection)

 public:
  // One rifle of the shop, as the scene lists it.
  struct GunSelection {
    SNIPER_RECORD(GunSelection)

   public:
    int gunPrize = 0;
    // Not owned. Gun 1's value is the scene's (owned); the others' come from the store.
    bool islocked = true;
    std::string sniperName;
    // The rating bars, 0 to 1.
    float fireRate = 0;
    float accuracy = 0;
    float damage = 0;
    float range = 0;
    // While locked, the offer's countdown shows instead of the price.
    bool showTimer = false;
  };

  std::vector<GunSelection> totalGuns;
  platform::Ref<platform::SceneObject> buyButton;
  platform::Ref<platform::SceneObject> nextButon;
  platform::Ref<platform::SceneObject> lockedobject;
  platform::Ref<platform::Text> coinsTextPurchase;
  platform::Ref<platform::SceneObject> coinsPanelBuy;
  platform::Ref<platform::SceneObject> timerPanelBuy;
  // 1-based number of the gun on display.
  int CurrentItemNumber = 1;
  // 0-based index of the gun shown before the last change.
  int PreviousWeapons = 0;
  platform::Ref<platform::SceneObject> buyConfirmation;
  platform::Ref<platform::SceneObject> notEnoughCoins;
  platform::Ref<ScrollerScript> gunScroller;
  platform::Ref<platform::Text> sniperNameText;
  platform::Ref<platform::Image> fireRateSlider;
  platform::Ref<platform::Image> accuracySlider;
  platform::Ref<platform::Image> damageSlider;
  platform::Ref<platform::Image> rangeSlider;
  // The key that holds when the offer period began.
  std::string _str_PreviousAvailedTime = "M_time";
  platform::Ref<platform::Text> TimerText;
  int _iDayDurationInSeconds = 86400;
  // One highlight per gun, in gun order.
  std::vector<platform::Ref<platform::SceneObject>> selection;

  // Seconds since the offer period began, as of the countdown's last tick.
  double travelTimeAllCoins2X = 0;
  // The running countdown.
  uint64_t TimerCR2X = 0;

  /// The 1-based number of the equipped gun; gun 1 after every start of the program.
  static int gunumber;

  // The arrows.
  void ChangeGunNext();
  void ChnageGunPrevious();
  void ItemChange(bool previous);
  // The buy button and the confirm button of its dialog.
  void BuyWeapons();
  void BuyConfirm();
  // Ownership from the store; the buttons and panels for the gun at a 0-based index.
  void CheckWeapons();
  void CheckIfWeaponsIsLocked(int index);
  // The offer.
  void DailyGiftAvail();
  platform::Sequence ShowRemainingTime();

  // The offer's first start when the store has none: 12 June 2019, 18:32:00.
  static std::string DefaultOfferStartText();
  // The countdown as the panel shows it: hours, minutes and seconds of `remainingSeconds`,
  // "00:00:00" once the period has run out.
  static std::string CountdownText(double remainingSeconds);

 protected:
  void OnFirstFrame() override;

 private:
  std::optional<platform::FieldFault> CheckFields() const;
  // The number of the gun on display stays within the list.
  bool HasGun(int index) const { return index >= 0 && index < static_cast<int>(totalGuns.size()); }
  void Highlight(int index, bool on);
  // Name, price and rating bars of the gun at `index`.
  void ShowDetails(int index);
  // When the offer period began, as the store has it.
  double SecondsSinceOfferStart();

  // The last stored start text found unreadable, so it is told once.
  std::string toldUnreadable_;
};
