#pragma once

#include <vector>

#include "platform/services/LocalAdClient.h"

// What the house ads tell: the game's own modes and rifles, never anyone else's wares.
std::vector<platform::HouseCard> HouseCards();
