#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

// The coin store: the armoury view and the shop view, where coins buy three guns and the
// removal of the ads. Each article is asked for through one shared confirmation panel with a
// yes button per article; an article the balance cannot pay opens the not-enough-coins popup
// and takes nothing. A bought gun is owned for good and is the one carried into the levels.
class store : public platform::Component {
  SNIPER_COMPONENT(store)

 public:
  static constexpr int kAdRemovalPrice = 3000;
  static constexpr int kGun3Price = 1000;
  static constexpr int kGun4Price = 1500;
  static constexpr int kGun2Price = 2000;

  platform::Ref<platform::SceneObject> gunarmoury;
  platform::Ref<platform::SceneObject> armoury;
  platform::Ref<platform::SceneObject> storeactive;
  platform::Ref<platform::SceneObject> nocashpopup;
  platform::Ref<platform::SceneObject> areyousure;
  platform::Ref<platform::Text> coinstext;
  int coinincrese = 0;
  platform::Ref<platform::SceneObject> locked;
  platform::Ref<platform::SceneObject> equiped;
  platform::Ref<platform::SceneObject> removebutton;
  platform::Ref<platform::SceneObject> yesadds;
  platform::Ref<platform::SceneObject> yesdragunov;
  platform::Ref<platform::SceneObject> yesarrow;
  platform::Ref<platform::SceneObject> yesas50;

  void storecall();
  void storeback();
  // Asking.
  void suredragun();
  void surearrow();
  void sureas();
  void removeadds();
  // Buying.
  void removeaddyes();
  void removeaddno();
  void Buydragonuv();
  void Buyarrow();
  void Buyas50();
  void nocashcall();
  void nocashclose();

 protected:
  void OnFirstFrame() override;

 private:
  // A balance below `price` closes the confirmation and opens the not-enough-coins popup.
  bool Short(int price);
  // Opens the confirmation with `yes` as its only yes button, when the balance pays `price`.
  void Ask(int price, const platform::Ref<platform::SceneObject>& yes);
  void Spend(int price);
  void BuyGun(int gunNumber, int price);
  void ShowBalance(int balance);
};
