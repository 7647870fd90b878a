#pragma once

#include <string_view>

#include "platform/core/Value.h"

namespace platform {
class Scene;
}

// The menus and the HUD ask the ad manager for their ads through here, by its operations'
// names, so that their code stays as it is when the manager arrives. Until then every call
// does nothing.
namespace AdCalls {

/// Calls the ad manager's `operation` with `value`; false while there is no ad manager.
bool Call(const platform::Scene& scene, std::string_view operation, const platform::Value& value);
/// With a placement, or with no argument when `placement` is negative.
bool Call(const platform::Scene& scene, std::string_view operation, int placement = -1);

}  // namespace AdCalls
