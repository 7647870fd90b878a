/*
 * Both overloads end in one call by name on the component called AdsManager; a negative placement
 * becomes an empty Value, while 0 is still passed as a number.
 */
#include "ads/AdCalls.h"

#include "platform/core/ByName.h"

namespace AdCalls {

bool Call(const platform::Scene& scene, std::string_view operation, const platform::Value& value) {
  return platform::CallComponentNamed(scene, "AdsManager", operation, value);
}

bool Call(const platform::Scene& scene, std::string_view operation, int placement) {
  return Call(scene, operation, placement >= 0 ? platform::Value(placement) : platform::Value());
}

}  // namespace AdCalls
