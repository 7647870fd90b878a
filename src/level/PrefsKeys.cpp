/*
 * Reaches the saved progress through whichever component asks: each call goes from the component's
 * scene to its engine and on to that engine's store, and no store pointer is kept between calls.
 * The Prefs functions share one lookup, which may return null, so each tests the store before
 * using it.
 */
#include "level/PrefsKeys.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace PrefsKeys {
std::string guns(int gunNumber) {
  return "guns" + std::to_string(gunNumber);
}
}  // namespace PrefsKeys

namespace Prefs {
namespace {
platform::PrefsStore* StoreOf(const platform::Component& from) {
  platform::PrefsStore* store = from.scene().engine().prefs();
  // Static, so the log gets this line once per process, however many components ask.
  static bool told = false;
  if (!store && !told) {
    told = true;
    platform::Log::Line("Saved progress: no store in this run; reads give defaults");
  }
  return store;
}
}  // namespace

int GetInt(const platform::Component& from, const std::string& key, int defaultValue) {
  platform::PrefsStore* s = StoreOf(from);
  return s ? s->GetInt(key, defaultValue) : defaultValue;
}

void SetInt(const platform::Component& from, const std::string& key, int value) {
  if (platform::PrefsStore* s = StoreOf(from)) s->SetInt(key, value);
}

int AddInt(const platform::Component& from, const std::string& key, int delta) {
  platform::PrefsStore* s = StoreOf(from);
  // Without a store the old value counts as 0, so the new one is `delta` itself: adding 50 returns
  // 50.
  return s ? s->AddInt(key, delta) : delta;
}

std::string GetString(const platform::Component& from, const std::string& key,
                      const std::string& defaultValue) {
  platform::PrefsStore* s = StoreOf(from);
  return s ? s->GetString(key, defaultValue) : defaultValue;
}

void SetString(const platform::Component& from, const std::string& key, const std::string& value) {
  if (platform::PrefsStore* s = StoreOf(from)) s->SetString(key, value);
}

bool HasKey(const platform::Component& from, const std::string& key) {
  platform::PrefsStore* s = StoreOf(from);
  return s && s->HasKey(key);
}

}  // namespace Prefs
