/*
 * Builds the house ad cards that main puts into the local ad client's settings. Prices and timings
 * are plain text here and do not follow the shop, so a changed rifle needs its card changed by
 * hand.
 */
#include "ads/HouseCards.h"

std::vector<platform::HouseCard> HouseCards() {
  const platform::Color green{0.16f, 0.36f, 0.18f, 1};
  const platform::Color rust{0.45f, 0.2f, 0.1f, 1};
  const platform::Color slate{0.14f, 0.2f, 0.3f, 1};
  return {
      {"Safari mode", "Ride out in the back of the jeep and hunt from it", rust},
      {"The Longbow", "A long barrel, a brake and a bipod: 5000 coins", slate},
      {"Challenge mode", "Beat the clock on every level", green},
      {"The Nightjar", "Suppressed, black and quick: a shot every 1.5 s", slate},
      {"Pro mode", "Head shots only, from the helicopter", rust},
      {"Free roam", "No levels, no clock: hunt the valley without end", green},
      {"The Thunderhead", "The heaviest rifle of the shop: 8000 coins", slate},
  };
}
