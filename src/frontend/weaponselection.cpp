/*
 * Drives the gun shop: paging, buying and the timed offer all come down to which gun is on display
 * and whether the prefs mark it as owned. Paging changes CurrentItemNumber, then has the scroller,
 * the lock panels and the details follow it. Ownership lives in the prefs and is copied into
 * islocked by CheckWeapons, which has to run before CheckIfWeaponsIsLocked can show the right
 * panels. Beside this a countdown sequence ticks once a second in real time and writes the
 * ownership of gun 2 when the offer period ends.
 */
#include "frontend/weaponselection.h"

#include <cmath>
#include <cstdio>

#include "frontend/ScrollerScript.h"
#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/WallClock.h"

using platform::Log;

// Static, so the choice outlives the shop object and can be read without one.
int weaponselection::gunumber = 1;

SNIPER_RECORD_TYPE(weaponselection::GunSelection, "GunSelection") {
  SNIPER_FIELD(gunPrize);
  SNIPER_FIELD(islocked);
  SNIPER_FIELD(sniperName);
  SNIPER_FIELD(fireRate);
  SNIPER_FIELD(accuracy);
  SNIPER_FIELD(damage);
  SNIPER_FIELD(range);
  SNIPER_FIELD(showTimer);
}

SNIPER_COMPONENT_TYPE(weaponselection, platform::Component) {
  SNIPER_FIELD(totalGuns);
  SNIPER_FIELD(buyButton);
  SNIPER_FIELD(nextButon);
  SNIPER_FIELD(lockedobject);
  SNIPER_FIELD(coinsTextPurchase);
  SNIPER_FIELD(coinsPanelBuy);
  SNIPER_FIELD(timerPanelBuy);
  SNIPER_FIELD(CurrentItemNumber);
  SNIPER_FIELD(PreviousWeapons);
  SNIPER_FIELD(buyConfirmation);
  SNIPER_FIELD(notEnoughCoins);
  SNIPER_FIELD(gunScroller);
  SNIPER_FIELD(sniperNameText);
  SNIPER_FIELD(fireRateSlider);
  SNIPER_FIELD(accuracySlider);
  SNIPER_FIELD(damageSlider);
  SNIPER_FIELD(rangeSlider);
  SNIPER_FIELD(_str_PreviousAvailedTime);
  SNIPER_FIELD(TimerText);
  SNIPER_FIELD(_iDayDurationInSeconds);
  SNIPER_FIELD(selection);
  SNIPER_METHOD(ChangeGunNext);
  SNIPER_METHOD(ChnageGunPrevious);
  SNIPER_METHOD(ItemChange);
  SNIPER_METHOD(BuyWeapons);
  SNIPER_METHOD(BuyConfirm);
  SNIPER_METHOD(CheckWeapons);
  SNIPER_METHOD(CheckIfWeaponsIsLocked);
  SNIPER_METHOD(DailyGiftAvail);
  SNIPER_METHOD(ShowRemainingTime);
  t.Check(&weaponselection::CheckFields);
}

namespace {

void SetActive(const platform::Ref<platform::SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

// Reports the first fault found. Highlights may be left out altogether, but a partial list is a
// fault, since they are matched to guns by index. With five guns a CurrentItemNumber of 0 or 6 is
// a fault as well.
std::optional<platform::FieldFault> weaponselection::CheckFields() const {
  if (totalGuns.empty()) return platform::FieldFault{"totalGuns", "the shop lists no gun"};
  if (!selection.empty() && selection.size() != totalGuns.size())
    return platform::FieldFault{"selection", "has " + std::to_string(selection.size()) +
                                                 " highlights for " +
                                                 std::to_string(totalGuns.size()) + " guns"};
  if (!HasGun(CurrentItemNumber - 1))
    return platform::FieldFault{"CurrentItemNumber", "is " + std::to_string(CurrentItemNumber) +
                                                         "; the shop has guns 1 to " +
                                                         std::to_string(totalGuns.size())};
  return std::nullopt;
}

void weaponselection::OnFirstFrame() {
  DailyGiftAvail();
  // The lock flags must be read from the prefs first, because the next call picks the panels, and
  // may equip the gun, by them.
  CheckWeapons();
  CheckIfWeaponsIsLocked(CurrentItemNumber - 1);
  ShowDetails(CurrentItemNumber - 1);
  // Written only when absent, so a restart continues the running period. The countdown waits a
  // second before its first reading and so finds this value; with the key missing it would count
  // from the 2019 fallback, and the period would already be over.
  if (!Prefs::HasKey(*this, _str_PreviousAvailedTime))
    Prefs::SetString(*this, _str_PreviousAvailedTime,
                     platform::WallClock::Of(scene().engine()).Now().Text());
}

// ---- Paging ----

void weaponselection::ChangeGunNext() {
  // Goes first, because it sets the two numbers that the highlight calls below use.
  ItemChange(false);
  Log::Line("CurrentItemNumber " + std::to_string(CurrentItemNumber));
  Highlight(CurrentItemNumber - 1, true);
  Highlight(PreviousWeapons, false);
}

void weaponselection::ChnageGunPrevious() {
  ItemChange(true);
  Highlight(CurrentItemNumber - 1, true);
  Highlight(PreviousWeapons, false);
}

void weaponselection::ItemChange(bool previous) {
  if (totalGuns.empty()) return;
  const int count = static_cast<int>(totalGuns.size());
  // Hidden for the change; CheckIfWeaponsIsLocked below shows it again if the new gun is locked.
  SetActive(buyButton, false);
  // Taken before the number changes, and 0-based where CurrentItemNumber is 1-based: going from
  // gun 3 to gun 4 stores 2 here and calls ScrollGuns(2, 3). The list wraps, so with five guns
  // next from 5 gives 1 and previous from 1 gives 5.
  PreviousWeapons = CurrentItemNumber - 1;
  if (previous)
    CurrentItemNumber = CurrentItemNumber <= 1 ? count : CurrentItemNumber - 1;
  else
    CurrentItemNumber = CurrentItemNumber >= count ? 1 : CurrentItemNumber + 1;
  if (gunScroller) gunScroller->ScrollGuns(PreviousWeapons, CurrentItemNumber - 1);
  CheckIfWeaponsIsLocked(CurrentItemNumber - 1);
  ShowDetails(CurrentItemNumber - 1);
}

void weaponselection::Highlight(int index, bool on) {
  // An index outside the list is ignored, which also covers a shop set up without highlights.
  if (index >= 0 && index < static_cast<int>(selection.size())) SetActive(selection[index], on);
}

void weaponselection::ShowDetails(int index) {
  if (!HasGun(index)) return;
  const GunSelection& gun = totalGuns[index];
  if (coinsTextPurchase) coinsTextPurchase->SetText(std::to_string(gun.gunPrize));
  if (sniperNameText) sniperNameText->SetText(gun.sniperName);
  if (fireRateSlider) fireRateSlider->fillAmount = gun.fireRate;
  if (accuracySlider) accuracySlider->fillAmount = gun.accuracy;
  if (damageSlider) damageSlider->fillAmount = gun.damage;
  if (rangeSlider) rangeSlider->fillAmount = gun.range;
}

// ---- Ownership ----

void weaponselection::CheckWeapons() {
  // Starts at index 1 to leave gun 1 as the scene set it. Keys use the 1-based number, so
  // totalGuns[1] reads guns(2); a missing key counts as 0, which means locked.
  for (size_t k = 1; k < totalGuns.size(); ++k)
    totalGuns[k].islocked = Prefs::GetInt(*this, PrefsKeys::guns(static_cast<int>(k) + 1), 0) == 0;
}

// Callers pass CurrentItemNumber - 1. The owned branch equips CurrentItemNumber rather than index,
// so the two must name the same gun.
void weaponselection::CheckIfWeaponsIsLocked(int index) {
  if (!HasGun(index)) return;
  const GunSelection& gun = totalGuns[index];
  if (gun.islocked) {
    SetActive(buyButton, true);
    SetActive(nextButon, false);
    SetActive(lockedobject, true);
    // Exactly one of the two panels shows for a locked gun: the countdown if it is on offer, the
    // price if not.
    SetActive(timerPanelBuy, gun.showTimer);
    SetActive(coinsPanelBuy, !gun.showTimer);
    return;
  }
  // Showing an owned gun is choosing it.
  gunumber = CurrentItemNumber;
  SetActive(coinsPanelBuy, false);
  SetActive(timerPanelBuy, false);
  SetActive(buyButton, false);
  SetActive(nextButon, true);
  SetActive(lockedobject, false);
}

// ---- Buying ----

void weaponselection::BuyWeapons() {
  if (!HasGun(CurrentItemNumber - 1)) return;
  const int price = totalGuns[CurrentItemNumber - 1].gunPrize;
  // A balance equal to the price is enough: 500 coins open the confirmation for a gun that costs
  // 500. Nothing is spent at this step.
  if (Prefs::GetInt(*this, PrefsKeys::totalcoins, 1) < price)
    SetActive(notEnoughCoins, true);
  else
    SetActive(buyConfirmation, true);
}

void weaponselection::BuyConfirm() {
  if (!HasGun(CurrentItemNumber - 1)) return;
  const int price = totalGuns[CurrentItemNumber - 1].gunPrize;
  Prefs::AddInt(*this, PrefsKeys::totalcoins, -price);
  const std::string key = PrefsKeys::guns(CurrentItemNumber);
  // The same kind of key that the offer sets for gun 2, so a bought gun and a given one look alike
  // to CheckWeapons.
  Prefs::SetInt(*this, key, 1);
  Log::Line("unlock" + std::to_string(CurrentItemNumber) + "/" +
            std::to_string(Prefs::GetInt(*this, key, 0)));
  // Reads the new ownership back into islocked, so that the call after it takes the owned branch
  // and equips the gun. In the reverse order the gun would still show as locked.
  CheckWeapons();
  CheckIfWeaponsIsLocked(CurrentItemNumber - 1);
  SetActive(buyButton, false);
  SetActive(buyConfirmation, false);
}

// ---- The offer ----

std::string weaponselection::DefaultOfferStartText() {
  return platform::LocalDateTime::FromCalendar(2019, 6, 12, 18, 32, 0).Text();
}

std::string weaponselection::CountdownText(double remainingSeconds) {
  if (remainingSeconds <= 0) return "00:00:00";
  // The parts of the time left within its day, each cut to whole units.
  const auto whole = static_cast<long long>(remainingSeconds);
  char text[32];
  // For 3725.8 seconds whole is 3725, giving 1 hour, 62 % 60 = 2 minutes and 5 seconds:
  // "01:02:05". Each part has two digits, so the text fits the buffer easily.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600 % 24, whole / 60 % 60,
                whole % 60);
  return text;
}

void weaponselection::DailyGiftAvail() {
  TimerCR2X = StartSequence(ShowRemainingTime(), "ShowRemainingTime");
}

double weaponselection::SecondsSinceOfferStart() {
  const std::string fallback = DefaultOfferStartText();
  const std::string stored = Prefs::GetString(*this, _str_PreviousAvailedTime, fallback);
  std::optional<platform::LocalDateTime> start = platform::LocalDateTime::Parse(stored);
  if (!start) {
    // The countdown comes through here every second; comparing with the last reported text keeps
    // one bad value from filling the log.
    if (toldUnreadable_ != stored) {
      toldUnreadable_ = stored;
      Log::Line("Gun offer: the saved \"" + _str_PreviousAvailedTime + "\" holds \"" + stored +
                "\", which is no date and time (YYYY-MM-DD HH:MM:SS); counting from " + fallback);
    }
    // start is dereferenced below without another check, so the text that DefaultOfferStartText
    // produces must be one that Parse accepts.
    start = platform::LocalDateTime::Parse(fallback);
  }
  return platform::WallClock::Of(scene().engine()).Now().SecondsSince(*start);
}

platform::Sequence weaponselection::ShowRemainingTime() {
  // Real time keeps the countdown going when the game's time scale is 0.
  co_await platform::WaitRealtime(1);
  for (;;) {
    travelTimeAllCoins2X = SecondsSinceOfferStart();
    const double remaining = _iDayDurationInSeconds - travelTimeAllCoins2X;
    // With a period of 86400 seconds and 90000 gone, remaining is -3600 and gun 2 is unlocked. The
    // check of the key limits the write and the log line to the first tick after the end, while
    // the loop goes on showing "00:00:00".
    if (remaining <= 0 && Prefs::GetInt(*this, PrefsKeys::guns(2), 0) != 1) {
      Prefs::SetInt(*this, PrefsKeys::guns(2), 1);
      Log::Line("IF-travelTimeAllCoins2X " + std::to_string(travelTimeAllCoins2X));
    }
    if (TimerText) TimerText->SetText(CountdownText(remaining));
    co_await platform::WaitRealtime(1);
  }
}
