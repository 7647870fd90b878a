// The vehicles of the mission levels, low-poly like the rest of the built-in models: each
// stands on the ground at its origin and faces +Z. Windows are dark, so a car reads as a car
// at two hundred metres; the far versions keep body, cabin and wheels.

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {

// Describes cars, a jet, a snowmobile, a helicopter body with a separate tail rotor and a landing
// pad as text, and gives them to MeshLibrary when RegisterVehicleMeshes is called. The two saloon
// cars share their shape through macros that paste a colour into the text at compile time, so
// Define receives plain strings from every row. The cars are fitted with the mesh named wheel,
// which comes from the table that RegisterBuiltInMeshes loads, so that mesh has to be registered
// as well.
struct Model {
  // Must differ from the names in the other catalogue too, as all of them share one library and a
  // later definition replaces an earlier one.
  const char* name;
  const char* text;
  const char* far;  // may be empty
  // Compared with the height the vehicle covers on screen: the low snowmobile changes over below
  // 30 pixels, the jet below 50.
  float farPixels;
};

// A saloon's body, cabin, windows, lights and wheels in the colour given by `BODY`.
#define SALOON(BODY)                                                             \
  "box pos=0,0.68,0 size=1.8,0.56,4.4 color=" BODY                               \
  ";box pos=0,0.98,1.3 size=1.74,0.1,1.7 rot=-5,0,0 color=" BODY                 \
  ";box pos=0,1.23,-0.3 size=1.62,0.46,2.1 color=#1b232b"                        \
  ";box pos=0,1.49,-0.35 size=1.58,0.08,1.8 color=" BODY                         \
  ";box pos=0,1.22,0.8 size=1.5,0.44,0.08 rot=-35,0,0 color=#1b232b"             \
  ";box pos=0,1.22,-1.38 size=1.5,0.4,0.08 rot=30,0,0 color=#1b232b"             \
  ";box pos=-0.62,0.76,2.2 size=0.34,0.14,0.04 color=yellow"                     \
  ";box pos=0.62,0.76,2.2 size=0.34,0.14,0.04 color=yellow"                      \
  ";box pos=-0.62,0.8,-2.2 size=0.34,0.14,0.04 color=#e0261a"                    \
  ";box pos=0.62,0.8,-2.2 size=0.34,0.14,0.04 color=#e0261a"                     \
  ";box pos=0,0.46,2.24 size=1.84,0.18,0.1 color=dark_grey"                      \
  ";box pos=0,0.46,-2.24 size=1.84,0.18,0.1 color=dark_grey"                     \
  ";wheel pos=-0.85,0.4,1.35;wheel pos=0.85,0.4,1.35;wheel pos=-0.85,0.4,-1.35;" \
  "wheel pos=0.85,0.4,-1.35"

#define SALOON_FAR(BODY)                                                                      \
  "box pos=0,0.7,0 size=1.8,0.6,4.4 color=" BODY                                              \
  ";box pos=0,1.25,-0.3 size=1.62,0.5,2.1 color=#1b232b;box pos=0,0.4,1.35 size=1.9,0.8,0.8 " \
  "color=black;box pos=0,0.4,-1.35 size=1.9,0.8,0.8 color=black"

constexpr Model kModels[] = {
    {"getaway car", SALOON("#b3261e"), SALOON_FAR("#b3261e"), 40},
    {"police car",
     SALOON("white") ";box pos=0,0.7,-0.1 size=1.82,0.2,2.2 color=#14304f"
                     ";box pos=-0.32,1.6,-0.35 size=0.6,0.14,0.32 color=blue"
                     ";box pos=0.32,1.6,-0.35 size=0.6,0.14,0.32 color=#e0261a",
     SALOON_FAR("white") ";box pos=0,1.62,-0.35 size=1.2,0.16,0.32 color=blue", 40},
    // A pickup: cab in front, open bed behind.
    {"escape car",
     "box pos=0,0.72,0 size=1.9,0.6,5 color=#2f5d8a;box pos=0,1.32,0.9 size=1.8,0.7,1.9 "
     "color=#2f5d8a;box pos=0,1.36,0.95 size=1.84,0.42,1.6 color=#1b232b;"
     "box pos=0,1.34,1.87 size=1.6,0.5,0.08 rot=-25,0,0 color=#1b232b;"
     "box pos=-0.92,1.2,-1.25 size=0.08,0.36,2.4 color=#2f5d8a;box pos=0.92,1.2,-1.25 "
     "size=0.08,0.36,2.4 color=#2f5d8a;box pos=0,1.2,-2.45 size=1.9,0.36,0.08 color=#2f5d8a;"
     "box pos=0,1.05,-1.25 size=1.76,0.06,2.4 color=dark_grey;"
     "box pos=-0.62,0.84,2.52 size=0.34,0.14,0.04 color=yellow;box pos=0.62,0.84,2.52 "
     "size=0.34,0.14,0.04 color=yellow;box pos=-0.7,0.9,-2.5 size=0.2,0.2,0.04 color=#e0261a;"
     "box pos=0.7,0.9,-2.5 size=0.2,0.2,0.04 color=#e0261a;"
     "box pos=0,0.5,2.55 size=1.94,0.2,0.12 color=dark_grey;"
     "wheel pos=-0.9,0.42,1.6;wheel pos=0.9,0.42,1.6;wheel pos=-0.9,0.42,-1.6;"
     "wheel pos=0.9,0.42,-1.6",
     "box pos=0,0.75,0 size=1.9,0.7,5 color=#2f5d8a;box pos=0,1.35,0.9 size=1.8,0.7,1.9 "
     "color=#1b232b",
     40},
    // A small grey jet: fuselage, nose, canopy, swept wings, tail, and its gear down.
    {"jet",
     "cylinder pos=0,2.2,0 size=1.7,11,1.7 rot=90,0,0 seg=10 color=#9aa3ad;"
     "cone pos=0,2.2,6.4 size=1.7,2,1.7 rot=90,0,0 seg=10 color=#9aa3ad;"
     "sphere pos=0,2.95,3.4 size=0.95,0.7,2.4 seg=8 rings=4 color=#1b232b;"
     "box pos=-3.2,2.0,-0.6 size=5.2,0.16,2.6 rot=0,-14,0 color=#8a939d;"
     "box pos=3.2,2.0,-0.6 size=5.2,0.16,2.6 rot=0,14,0 color=#8a939d;"
     "box pos=0,3.5,-4.9 size=0.16,2.4,1.8 rot=-20,0,0 color=#8a939d;"
     "box pos=0,2.4,-5.1 size=4.2,0.12,1.2 color=#8a939d;"
     "box pos=-5.6,2.05,-1.1 size=0.3,0.2,1.2 color=#e0261a;box pos=5.6,2.05,-1.1 "
     "size=0.3,0.2,1.2 color=#2e8b3a;cylinder pos=0,2.2,-5.7 size=1.1,0.4,1.1 rot=90,0,0 seg=8 "
     "color=dark_grey;"
     "cylinder pos=0,0.9,4 size=0.12,1.6,0.12 seg=5 color=dark_grey;"
     "cylinder pos=-1.4,0.9,-0.8 size=0.12,1.6,0.12 seg=5 color=dark_grey;"
     "cylinder pos=1.4,0.9,-0.8 size=0.12,1.6,0.12 seg=5 color=dark_grey;"
     "cylinder pos=0,0.3,4 size=0.6,0.25,0.6 rot=0,0,90 seg=8 color=black;"
     "cylinder pos=-1.4,0.3,-0.8 size=0.6,0.3,0.6 rot=0,0,90 seg=8 color=black;"
     "cylinder pos=1.4,0.3,-0.8 size=0.6,0.3,0.6 rot=0,0,90 seg=8 color=black",
     "box pos=0,2.2,0.5 size=1.7,1.7,13 color=#9aa3ad;box pos=0,2,-0.6 size=11,0.2,2.6 "
     "color=#8a939d;box pos=0,3.5,-4.9 size=0.2,2.4,1.8 color=#8a939d",
     50},
    // A snowmobile: skis in front, a cowl with its windscreen, the seat and the track.
    {"snowmobile",
     "box pos=-0.45,0.08,0.7 size=0.14,0.06,1.6 color=dark_grey;box pos=0.45,0.08,0.7 "
     "size=0.14,0.06,1.6 color=dark_grey;box pos=-0.45,0.1,1.5 size=0.14,0.06,0.3 rot=-35,0,0 "
     "color=dark_grey;box pos=0.45,0.1,1.5 size=0.14,0.06,0.3 rot=-35,0,0 color=dark_grey;"
     "box pos=-0.45,0.3,0.7 size=0.06,0.4,0.06 color=dark_grey;box pos=0.45,0.3,0.7 "
     "size=0.06,0.4,0.06 color=dark_grey;"
     "box pos=0,0.6,0.5 size=0.9,0.45,1.3 rot=-8,0,0 color=#e8a317;"
     "box pos=0,0.95,0.25 size=0.8,0.35,0.06 rot=-25,0,0 color=#1b232b;"
     "box pos=0,0.55,-0.55 size=0.7,0.3,1.2 color=black;"
     "box pos=0,0.35,-0.6 size=0.6,0.3,1.5 color=#2b2b2b;"
     "box pos=0,0.95,0.05 size=0.9,0.05,0.05 color=dark_grey",
     "box pos=0,0.5,0.2 size=0.9,0.6,2.4 color=#e8a317", 30},
    // The helicopter without its rotors: those are objects of their own, so they can turn.
    {"helicopter body",
     "sphere pos=0,1.5,0.5 size=2.2,2.4,4 seg=8 rings=5 color=olive;"
     "sphere pos=0,1.8,1.6 size=1.6,1.2,1.6 seg=8 rings=4 color=#1b232b;"
     "box pos=0,1.8,-3.5 size=0.4,0.4,4 color=olive;box pos=0.3,2.4,-5.4 size=0.1,1.2,0.3 "
     "color=dark_grey;cylinder pos=0,2.9,0 size=0.5,0.5,0.5 seg=6 color=dark_grey;"
     "box pos=-0.9,0.2,0 size=0.1,0.1,3 color=dark_grey;box pos=0.9,0.2,0 size=0.1,0.1,3 "
     "color=dark_grey;box pos=-0.9,0.5,0.6 size=0.08,0.6,0.08 color=dark_grey;"
     "box pos=0.9,0.5,0.6 size=0.08,0.6,0.08 color=dark_grey;box pos=-0.9,0.5,-0.6 "
     "size=0.08,0.6,0.08 color=dark_grey;box pos=0.9,0.5,-0.6 size=0.08,0.6,0.08 "
     "color=dark_grey",
     "box pos=0,1.5,0 size=2.2,2.4,4 color=olive;box pos=0,1.8,-3.5 size=0.4,0.4,4 color=olive",
     60},
    {"tail rotor",
     "box pos=0,0,0 size=0.05,1.6,0.16 color=dark_grey;box pos=0,0,0 size=0.05,0.16,1.6 "
     "color=dark_grey",
     "", 0},
    // A landing pad marked out on the ground.
    {"landing pad",
     "cylinder pos=0,0.03,0 size=14,0.06,14 seg=12 color=concrete;"
     "box pos=0,0.07,0 size=1,0.02,6 color=yellow;box pos=-2,0.07,0 size=1,0.02,1 "
     "color=yellow;box pos=0,0.07,0 size=5,0.02,1 color=yellow",
     "", 0},
};

#undef SALOON
#undef SALOON_FAR

}  // namespace

// Separate from RegisterBuiltInMeshes, which does not call it. It has to run before a vehicle is
// first asked for by name.
void RegisterVehicleMeshes() {
  for (const Model& m : kModels) {
    std::string error;
    // A row that fails is logged and skipped. The log prefix is the same as the main catalogue's,
    // so it does not tell which of the two tables a message came from.
    if (!MeshLibrary::Define(m.name, m.text, m.far, m.farPixels, &error))
      Log::Line("Built-in meshes: " + error);
  }
}

}  // namespace platform
