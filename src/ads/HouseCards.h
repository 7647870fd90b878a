#pragma once

#include <vector>

#include "platform/services/LocalAdClient.h"

// What the house ads tell: the game's own modes and rifles, never anyone else's wares. A
// banner reads "title: body" on one line, so each card keeps that short.
std::vector<platform::HouseCard> HouseCards();
