/*
 * Ties an ad client to an engine and turns ad kinds and placement numbers into the text used in
 * log lines. The engine extension holds a plain pointer that Install writes and Of reads back, so
 * it is null until a client is installed and nothing here deletes the client.
 */
#include "platform/services/AdClient.h"

#include "platform/core/Engine.h"

namespace platform {
namespace {

struct InstalledAdClient {
  explicit InstalledAdClient(Engine&) {}
  AdClient* client = nullptr;
};

}  // namespace

AdClient* AdClient::Of(Engine& engine) {
  return engine.Extension<InstalledAdClient>().client;
}

void AdClient::Install(Engine& engine, AdClient* client) {
  engine.Extension<InstalledAdClient>().client = client;
}

const char* AdClient::KindName(Kind kind) {
  switch (kind) {
    case Kind::kInterstitial:
      return "interstitial";
    case Kind::kRewarded:
      return "rewarded";
    case Kind::kBanner:
      break;
  }
  return "banner";
}

std::string AdClient::PlacementName(int placement) {
  static constexpr std::pair<int, const char*> kNames[] = {
      {1, "MainMenu"},       {2, "SelectionScene"}, {3, "FinalScene"}, {4, "OnSuccess"},
      {5, "OnFailure"},      {6, "OnPause"},        {7, "StoreScene"}, {8, "Gameplay"},
      {9, "MidScene1"},      {10, "MidScene2"},     {11, "MidScene3"}, {12, "AppExit"},
      {13, "LoadingScene1"}, {14, "LoadingScene2"}, {15, "onReward"},  {27, "Default"}};
  for (const auto& [number, name] : kNames)
    if (number == placement) return name;
  // An unlisted number stays readable in the log: 27 gives "Default", but 16 gives "16".
  return std::to_string(placement);
}

}  // namespace platform
