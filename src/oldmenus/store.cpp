/*
 * Runs the coin shop on saved preferences: the balance, the ad-removal flag and one ownership flag
 * per gun. Asking for an article opens the shared confirmation with the matching yes button, and
 * that button's handler makes the purchase. Asking and buying both go through the same balance
 * check, so a purchase never relies on the check made when the panel opened. Panels and texts may
 * be left unset; the calls on them are then skipped.
 */
#include "oldmenus/store.h"

#include <string>

#include "frontend/weaponselection.h"
#include "level/PrefsKeys.h"
#include "platform/core/Log.h"

using platform::Ref;
using platform::SceneObject;

SNIPER_COMPONENT_TYPE(store, platform::Component) {
  SNIPER_FIELD(gunarmoury);
  SNIPER_FIELD(armoury);
  SNIPER_FIELD(storeactive);
  SNIPER_FIELD(nocashpopup);
  SNIPER_FIELD(areyousure);
  SNIPER_FIELD(coinstext);
  SNIPER_FIELD(coinincrese);
  SNIPER_FIELD(locked);
  SNIPER_FIELD(equiped);
  SNIPER_FIELD(removebutton);
  SNIPER_FIELD(yesadds);
  SNIPER_FIELD(yesdragunov);
  SNIPER_FIELD(yesarrow);
  SNIPER_FIELD(yesas50);
  SNIPER_METHOD(storecall);
  SNIPER_METHOD(storeback);
  SNIPER_METHOD(suredragun);
  SNIPER_METHOD(surearrow);
  SNIPER_METHOD(sureas);
  SNIPER_METHOD(removeadds);
  SNIPER_METHOD(removeaddyes);
  SNIPER_METHOD(removeaddno);
  SNIPER_METHOD(Buydragonuv);
  SNIPER_METHOD(Buyarrow);
  SNIPER_METHOD(Buyas50);
  SNIPER_METHOD(nocashcall);
  SNIPER_METHOD(nocashclose);
}

namespace {

void SetActive(const Ref<SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

void store::OnFirstFrame() {
  ShowBalance(Prefs::GetInt(*this, PrefsKeys::totalcoins, 0));
  const int removed = Prefs::GetInt(*this, PrefsKeys::addstrue, 0);
  platform::Log::Line("adds" + std::to_string(removed));
  // A saved flag of 1 means the removal was bought earlier, so its button is hidden from the
  // start; any other value shows it.
  SetActive(removebutton, removed != 1);
}

void store::ShowBalance(int balance) {
  if (coinstext) coinstext->SetText(std::to_string(balance));
}

void store::storecall() {
  SetActive(gunarmoury, false);
  SetActive(armoury, false);
  SetActive(storeactive, true);
}

void store::storeback() {
  SetActive(gunarmoury, true);
  SetActive(armoury, true);
  SetActive(storeactive, false);
}

// ---- Asking ----

bool store::Short(int price) {
  // A balance equal to the price is enough: 1000 coins pay for a price of 1000, 999 do not.
  if (Prefs::GetInt(*this, PrefsKeys::totalcoins, 0) >= price) return false;
  // The buy handlers come here with the confirmation still open, so it has to close before the
  // popup shows.
  SetActive(areyousure, false);
  SetActive(nocashpopup, true);
  return true;
}

void store::Ask(int price, const Ref<SceneObject>& yes) {
  if (Short(price)) return;
  SetActive(areyousure, true);
  // Buttons are told apart by address, not by content, so `yes` must be one of these four members
  // itself. A reference to a copy would match none and leave the panel without a yes button.
  for (const Ref<SceneObject>* button : {&yesadds, &yesdragunov, &yesarrow, &yesas50})
    SetActive(*button, button == &yes);
}

void store::suredragun() {
  Ask(kGun3Price, yesdragunov);
}

void store::surearrow() {
  Ask(kGun4Price, yesarrow);
}

void store::sureas() {
  Ask(kGun2Price, yesas50);
}

void store::removeadds() {
  Ask(kAdRemovalPrice, yesadds);
}

void store::removeaddno() {
  SetActive(areyousure, false);
}

void store::nocashcall() {
  SetActive(nocashpopup, true);
}

void store::nocashclose() {
  SetActive(nocashpopup, false);
}

// ---- Buying ----

void store::Spend(int price) {
  // The text shows what the subtraction returns, so label and saved balance stay in step.
  ShowBalance(Prefs::AddInt(*this, PrefsKeys::totalcoins, -price));
}

void store::removeaddyes() {
  if (Short(kAdRemovalPrice)) return;
  Prefs::SetInt(*this, PrefsKeys::addstrue, 1);
  platform::Log::Line("adds" + std::to_string(Prefs::GetInt(*this, PrefsKeys::addstrue, 0)));
  SetActive(areyousure, false);
  Spend(kAdRemovalPrice);
  SetActive(removebutton, false);
}

// With 2500 coins, gun 3 at 1000 passes the check, leaves 1500, gets its ownership flag set to 1
// and becomes the selected gun. The check must stay ahead of the spending, since nothing later
// stops the balance from going below zero.
void store::BuyGun(int gunNumber, int price) {
  if (Short(price)) return;
  Spend(price);
  Prefs::SetInt(*this, PrefsKeys::guns(gunNumber), 1);
  weaponselection::gunumber = gunNumber;
  SetActive(locked, false);
  SetActive(equiped, true);
  SetActive(areyousure, false);
}

void store::Buydragonuv() {
  BuyGun(3, kGun3Price);
}

void store::Buyarrow() {
  BuyGun(4, kGun4Price);
}

void store::Buyas50() {
  BuyGun(2, kGun2Price);
}
