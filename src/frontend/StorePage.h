#pragma once

#include <string>

namespace platform {
class Component;
}

// Opens one of the studio's store pages through the link service of the engine `from` runs in;
// without a link service the run's log says what would have opened.
void OpenStorePage(const platform::Component& from, const std::string& address);
