// The set pieces of the sabotage missions, in the style of the built-in models: each stands on
// the ground at its origin and faces +Z. They are seen from 80 to 200 m through the scope, so
// the shapes that tell them apart (the tank's drum, the truck's cab, the camera's arm, the
// hanging bundle) are big and in plain colours.

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {

struct Model {
  const char* name;
  const char* text;
  const char* far;  // may be empty
  float farPixels;
};

constexpr Model kMissionModels[] = {
    // A red fuel drum on a cradle, with a white band, a hatch and a ladder.
    {"fuel tank",
     "cylinder pos=0,1.7,0 size=2.4,5.2,2.4 rot=90,0,0 seg=12 color=red;"
     "cylinder pos=0,1.7,0 size=2.46,0.5,2.46 rot=90,0,0 seg=12 color=white;"
     "sphere pos=0,1.7,2.6 size=2.4,2.4,0.6 seg=12 rings=3 color=red;"
     "sphere pos=0,1.7,-2.6 size=2.4,2.4,0.6 seg=12 rings=3 color=red;"
     "box pos=0,0.3,1.8 size=2,0.6,0.4 color=dark_grey;"
     "box pos=0,0.3,-1.8 size=2,0.6,0.4 color=dark_grey;"
     "cylinder pos=0,3,1 size=0.6,0.3,0.6 seg=8 color=metal;"
     "box pos=1.25,1.5,-1 size=0.06,3,0.5 color=metal;"
     "box pos=0,2.95,-1 size=0.4,0.05,0.2 color=yellow",
     "box pos=0,1.7,0 size=2.4,2.4,6 color=red", 40},
    // The fuel truck's cab and chassis; its tank rides with it as a part of its own.
    {"fuel truck",
     "box pos=0,0.75,0 size=2.3,0.4,7.4 color=dark_grey;"
     "box pos=0,1.75,2.8 size=2.4,1.8,1.8 color=blue;"
     "box pos=0,2.1,3.71 size=2.1,0.7,0.05 color=glass;"
     "box pos=0,0.9,3.75 size=2.3,0.3,0.1 color=metal;"
     "wheel pos=-1.1,0.45,2.7;wheel pos=1.1,0.45,2.7;"
     "wheel pos=-1.1,0.45,-1.2;wheel pos=1.1,0.45,-1.2;"
     "wheel pos=-1.1,0.45,-2.5;wheel pos=1.1,0.45,-2.5",
     "box pos=0,1.3,0 size=2.4,1.8,7.4 color=blue", 40},
    {"truck tank",
     "cylinder pos=0,0,0 size=2.2,5,2.2 rot=90,0,0 seg=10 color=white;"
     "cylinder pos=0,0,0 size=2.26,0.4,2.26 rot=90,0,0 seg=10 color=orange;"
     "cylinder pos=0,1.1,0.8 size=0.5,0.2,0.5 seg=6 color=metal",
     "box pos=0,0,0 size=2.2,2.2,5 color=white", 40},
    // What the fire leaves of the truck.
    {"burnt truck",
     "box pos=0,0.6,0 size=2.3,0.4,7.4 color=black;"
     "box pos=0,1.5,2.8 size=2.3,1.5,1.8 rot=0,0,4 color=dark_grey;"
     "cylinder pos=0,2,-1 size=2.1,4.6,2.1 rot=90,0,0 seg=8 color=black;"
     "wheel pos=-1.1,0.35,2.7;wheel pos=1.1,0.35,-2.5",
     "box pos=0,1.2,0 size=2.3,1.6,7.4 color=black", 40},
    // A surveillance camera on a pole: the arm points the camera along +Z.
    {"cctv camera",
     "cylinder pos=0,3,0 size=0.25,6,0.25 seg=6 color=grey;"
     "box pos=0,6,0.4 size=0.12,0.12,0.9 color=grey;"
     "box pos=0,6.1,0.9 size=0.55,0.5,1.1 rot=15,0,0 color=white;"
     "cylinder pos=0,5.98,1.48 size=0.36,0.12,0.36 rot=75,0,0 seg=8 color=black;"
     "box pos=0,0.3,0 size=0.6,0.6,0.6 color=concrete",
     "box pos=0,3,0 size=0.3,6,0.3 color=grey;box pos=0,6.1,0.8 size=0.6,0.6,1.2 color=white", 30},
    // The frame the load hangs from: two posts and a beam 10 m up, 9 m apart.
    {"gallows frame",
     "box pos=-4.5,5,0 size=0.5,10,0.5 color=wood;box pos=4.5,5,0 size=0.5,10,0.5 color=wood;"
     "box pos=0,10.1,0 size=9.6,0.5,0.5 color=wood;"
     "box pos=-3.9,9.3,0 size=1.6,0.3,0.3 rot=0,0,-45 color=wood;"
     "box pos=3.9,9.3,0 size=1.6,0.3,0.3 rot=0,0,45 color=wood",
     "", 0},
    // The knot under the beam, and the rope loop it holds.
    {"rope knot", "sphere pos=0,0,0 size=0.7,0.7,0.7 seg=8 rings=4 color=tan", "", 0},
    {"rope loop",
     "cylinder pos=0,0,0 size=0.9,0.12,0.9 rot=90,0,0 seg=10 color=tan;"
     "cylinder pos=0,-0.45,0 size=0.12,0.9,0.12 seg=5 color=tan",
     "", 0},
    // A bundle of logs in two straps, with the rope up to the knot.
    {"hanging load",
     "cylinder pos=0,0.3,-0.45 size=0.6,6,0.6 rot=0,0,90 seg=7 color=bark;"
     "cylinder pos=0,0.3,0.45 size=0.6,6,0.6 rot=0,0,90 seg=7 color=bark;"
     "cylinder pos=0,0.8,0 size=0.6,6,0.6 rot=0,0,90 seg=7 color=bark;"
     "box pos=-2,0.55,0 size=0.15,1.2,1.6 color=dark_grey;"
     "box pos=2,0.55,0 size=0.15,1.2,1.6 color=dark_grey;"
     "cylinder pos=0,1.9,0 size=0.1,1.8,0.1 seg=5 color=tan",
     "box pos=0,0.55,0 size=6,1.1,1.5 color=bark", 30},
    // The little red ring that marks the knot for the player.
    {"knot marker", "cylinder pos=0,0,0 size=1.3,0.06,1.3 rot=90,0,0 seg=12 color=red", "", 0},
};

}  // namespace

void RegisterMissionMeshes() {
  for (const Model& m : kMissionModels) {
    std::string error;
    if (!MeshLibrary::Define(m.name, m.text, m.far, m.farPixels, &error))
      Log::Line("Mission meshes: " + error);
  }
}

}  // namespace platform
