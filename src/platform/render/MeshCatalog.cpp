// The game's built-in low-poly models. Each stands on the ground at its origin and faces +Z.
// Far versions keep only the outline: at a few dozen pixels nobody counts legs, and the
// software rasteriser pays for every corner.

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {

// Keeps a constant table of models written in the text form that MeshLibrary reads, and hands it
// over row by row when RegisterBuiltInMeshes runs. That function first makes the creature and
// plant registrations, then passes the fields of each row to MeshLibrary::Define. Rows build on
// one another by name: the jeep is three boxes plus four wheel parts, and a whole rifle is its
// body, scope and bolt. Model and kModels are local to this source file, which is why the vehicle
// catalogue can use the same two names; the two files would clash if they were compiled as one.
struct Model {
  // The key the model is registered and looked up under. It may hold spaces, but inside another
  // model's text they are written as underscores, since a space there ends the shape name: "rifle
  // ranger body" is used as rifle_ranger_body in the row for "rifle ranger". Registering a name
  // again replaces the earlier mesh, so a copied row that keeps its old name takes the place of
  // the first one without any complaint from the compiler.
  const char* name;
  // One part per stretch between semicolons, each a shape or another mesh's name followed by its
  // settings. Adjacent string literals are joined with nothing between them, so a line break
  // inside a part needs its own space, as in "deer_head " followed by "pos=0,1.6,0.85"; without it
  // the two would run together as deer_headpos=0,1.6,0.85. The pointer refers to a literal, which
  // lives as long as the program, so there is nothing to free.
  const char* text;
  const char* far;  // may be empty
  float farPixels;
};

constexpr Model kModels[] = {
    {"log", "cylinder pos=0,0.25,0 size=0.5,3,0.5 rot=0,0,90 seg=6 color=bark", "", 0},

    // Whole animals in one piece, for herds far away and for quick scenes: the parts the
    // prefabs carry, in their rest pose.
    {"deer",
     "deer_body pos=0,1,0;deer_neck pos=0,1.33,0.72 rot=30,0,0;deer_head "
     "pos=0,1.6,0.85;deer_fore_leg pos=-0.17,0.5,0.5;deer_fore_shin "
     "pos=-0.17,0.5,0.5;deer_hind_leg pos=-0.17,0.5,-0.5;deer_hind_shin "
     "pos=-0.17,0.5,-0.5;deer_fore_leg pos=0.17,0.5,0.5;deer_fore_shin "
     "pos=0.17,0.5,0.5;deer_hind_leg pos=0.17,0.5,-0.5;deer_hind_shin pos=0.17,0.5,-0.5;deer_tail "
     "pos=0,1.05,-0.72;deer_ear pos=-0.07,1.68,0.79 rot=-10,0,55;deer_ear pos=0.07,1.68,0.79 "
     "rot=-10,0,-55;deer_antlers pos=0,1.7,0.8",
     "deer_body_far pos=0,1,0;deer_neck_far pos=0,1.33,0.72 rot=30,0,0;deer_head_far "
     "pos=0,1.6,0.85;deer_fore_leg_far pos=-0.17,0.5,0.5;deer_fore_shin_far "
     "pos=-0.17,0.5,0.5;deer_hind_leg_far pos=-0.17,0.5,-0.5;deer_hind_shin_far "
     "pos=-0.17,0.5,-0.5;deer_fore_leg_far pos=0.17,0.5,0.5;deer_fore_shin_far "
     "pos=0.17,0.5,0.5;deer_hind_leg_far pos=0.17,0.5,-0.5;deer_hind_shin_far "
     "pos=0.17,0.5,-0.5;deer_tail_far pos=0,1.05,-0.72",
     60},
    {"boar",
     "boar_body pos=0,0.55,0;boar_neck pos=0,0.6,0.58 rot=80,0,0;boar_head "
     "pos=0,0.6,0.75;boar_fore_leg pos=-0.19,0.275,0.43;boar_fore_shin "
     "pos=-0.19,0.275,0.43;boar_hind_leg pos=-0.19,0.275,-0.43;boar_hind_shin "
     "pos=-0.19,0.275,-0.43;boar_fore_leg pos=0.19,0.275,0.43;boar_fore_shin "
     "pos=0.19,0.275,0.43;boar_hind_leg pos=0.19,0.275,-0.43;boar_hind_shin "
     "pos=0.19,0.275,-0.43;boar_tail pos=0,0.6,-0.62;boar_tusks pos=0,0.5,0.95",
     "boar_body_far pos=0,0.55,0;boar_neck_far pos=0,0.6,0.58 rot=80,0,0;boar_head_far "
     "pos=0,0.6,0.75;boar_fore_leg_far pos=-0.19,0.275,0.43;boar_fore_shin_far "
     "pos=-0.19,0.275,0.43;boar_hind_leg_far pos=-0.19,0.275,-0.43;boar_hind_shin_far "
     "pos=-0.19,0.275,-0.43;boar_fore_leg_far pos=0.19,0.275,0.43;boar_fore_shin_far "
     "pos=0.19,0.275,0.43;boar_hind_leg_far pos=0.19,0.275,-0.43;boar_hind_shin_far "
     "pos=0.19,0.275,-0.43;boar_tail_far pos=0,0.6,-0.62",
     50},
    {"wolf",
     "wolf_body pos=0,0.6,0;wolf_neck pos=0,0.72,0.58 rot=50,0,0;wolf_head "
     "pos=0,0.8,0.72;wolf_fore_leg pos=-0.13,0.3,0.4;wolf_fore_shin "
     "pos=-0.13,0.3,0.4;wolf_hind_leg pos=-0.13,0.3,-0.4;wolf_hind_shin "
     "pos=-0.13,0.3,-0.4;wolf_fore_leg pos=0.13,0.3,0.4;wolf_fore_shin "
     "pos=0.13,0.3,0.4;wolf_hind_leg pos=0.13,0.3,-0.4;wolf_hind_shin pos=0.13,0.3,-0.4;wolf_tail "
     "pos=0,0.65,-0.62",
     "wolf_body_far pos=0,0.6,0;wolf_neck_far pos=0,0.72,0.58 rot=50,0,0;wolf_head_far "
     "pos=0,0.8,0.72;wolf_fore_leg_far pos=-0.13,0.3,0.4;wolf_fore_shin_far "
     "pos=-0.13,0.3,0.4;wolf_hind_leg_far pos=-0.13,0.3,-0.4;wolf_hind_shin_far "
     "pos=-0.13,0.3,-0.4;wolf_fore_leg_far pos=0.13,0.3,0.4;wolf_fore_shin_far "
     "pos=0.13,0.3,0.4;wolf_hind_leg_far pos=0.13,0.3,-0.4;wolf_hind_shin_far "
     "pos=0.13,0.3,-0.4;wolf_tail_far pos=0,0.65,-0.62",
     50},
    {"bear",
     "bear_body pos=0,0.9,0;bear_neck pos=0,1.05,0.92 rot=80,0,0;bear_head "
     "pos=0,1.15,1.1;bear_fore_leg pos=-0.32,0.45,0.65;bear_fore_shin "
     "pos=-0.32,0.45,0.65;bear_hind_leg pos=-0.32,0.45,-0.65;bear_hind_shin "
     "pos=-0.32,0.45,-0.65;bear_fore_leg pos=0.32,0.45,0.65;bear_fore_shin "
     "pos=0.32,0.45,0.65;bear_hind_leg pos=0.32,0.45,-0.65;bear_hind_shin "
     "pos=0.32,0.45,-0.65;bear_tail pos=0,1.0,-0.92",
     "bear_body_far pos=0,0.9,0;bear_neck_far pos=0,1.05,0.92 rot=80,0,0;bear_head_far "
     "pos=0,1.15,1.1;bear_fore_leg_far pos=-0.32,0.45,0.65;bear_fore_shin_far "
     "pos=-0.32,0.45,0.65;bear_hind_leg_far pos=-0.32,0.45,-0.65;bear_hind_shin_far "
     "pos=-0.32,0.45,-0.65;bear_fore_leg_far pos=0.32,0.45,0.65;bear_fore_shin_far "
     "pos=0.32,0.45,0.65;bear_hind_leg_far pos=0.32,0.45,-0.65;bear_hind_shin_far "
     "pos=0.32,0.45,-0.65;bear_tail_far pos=0,1.0,-0.92",
     60},
    {"raptor",
     "raptor_body pos=0,1.25,0;raptor_neck pos=0,1.6,0.75 rot=30,0,0;raptor_head "
     "pos=0,1.95,1.05;raptor_jaw pos=0,1.83,1.25;raptor_leg pos=-0.25,0.6,-0.1;raptor_leg "
     "pos=0.25,0.6,-0.1;raptor_arm pos=-0.25,1.25,0.6 rot=40,0,0;raptor_arm pos=0.25,1.25,0.6 "
     "rot=40,0,0;raptor_tail pos=0,1.3,-1.5",
     "raptor_body_far pos=0,1.25,0;raptor_neck_far pos=0,1.6,0.75 rot=30,0,0;raptor_head_far "
     "pos=0,1.95,1.05;raptor_jaw_far pos=0,1.83,1.25;raptor_leg_far "
     "pos=-0.25,0.6,-0.1;raptor_leg_far pos=0.25,0.6,-0.1;raptor_arm_far pos=-0.25,1.25,0.6 "
     "rot=40,0,0;raptor_arm_far pos=0.25,1.25,0.6 rot=40,0,0;raptor_tail_far pos=0,1.3,-1.5",
     60},

    // Vehicles and props.
    {"wheel", "cylinder pos=0,0,0 size=0.8,0.3,0.8 rot=0,0,90 seg=8 color=black", "", 0},
    {"rotor",
     "box pos=0,0,0 size=9,0.05,0.3 color=dark_grey;box pos=0,0,0 size=0.3,0.05,9 "
     "color=dark_grey;cylinder pos=0,-0.2,0 size=0.25,0.4,0.25 seg=6 color=dark_grey",
     "", 0},
    {"jeep",
     "box pos=0,0.9,0 size=1.8,0.7,4.2 color=olive;box pos=0,1.4,-0.6 size=1.7,0.1,2.4 "
     "color=olive;box pos=0,1.55,0.9 size=1.6,0.5,0.08 color=glass;"
     "wheel pos=-0.85,0.4,1.35;wheel pos=0.85,0.4,1.35;"
     "wheel pos=-0.85,0.4,-1.35;wheel pos=0.85,0.4,-1.35",
     "box pos=0,0.8,0 size=1.8,1.2,4.2 color=olive", 50},
    {"helicopter",
     "sphere pos=0,1.5,0.5 size=2.2,2.4,4 seg=8 rings=5 color=olive;"
     "box pos=0,1.8,-3.5 size=0.4,0.4,4 color=olive;box pos=0.3,2.4,-5.4 size=0.1,1.2,0.3 "
     "color=dark_grey;rotor pos=0,3.2,0;"
     "box pos=-0.9,0.2,0 size=0.1,0.1,3 color=dark_grey;box pos=0.9,0.2,0 size=0.1,0.1,3 "
     "color=dark_grey",
     "box pos=0,1.5,0 size=2.2,2.4,4 color=olive;box pos=0,1.8,-3.5 size=0.4,0.4,4 color=olive",
     60},
    {"rifle",
     "box pos=0,0,0.1 size=0.05,0.08,0.6 color=wood;box pos=0,0.02,0.55 size=0.03,0.03,0.8 "
     "color=gun_metal;box pos=0,-0.06,-0.25 size=0.05,0.14,0.3 color=wood;"
     "box pos=0,-0.06,0.05 size=0.02,0.06,0.03 color=gun_metal",
     "", 0},
    // The shop's rifles. The bore runs along +Z through the origin, so the bolt turns about it;
    // "<rifle> body", "<rifle> scope" and "<rifle> bolt" are the parts the first-person rifle
    // holds, "<rifle>" the whole rifle for previews.
    {"rifle ranger body",
     "box pos=0,0,0.02 size=0.04,0.045,0.24 color=gun_metal;"
     "cylinder pos=0,0,0.52 size=0.022,0.76,0.022 rot=90,0,0 seg=6 smooth=1 color=gun_metal;"
     "box pos=0,-0.035,0.36 size=0.05,0.05,0.48 color=wood;"
     "box pos=0,-0.04,0.02 size=0.05,0.04,0.2 color=wood;"
     "box pos=0,-0.055,-0.16 size=0.042,0.065,0.17 rot=-12,0,0 color=wood;"
     "box pos=0,-0.075,-0.37 size=0.048,0.12,0.26 color=wood;"
     "box pos=0,-0.075,-0.507 size=0.05,0.125,0.014 color=rubber;"
     "box pos=0,-0.07,-0.03 size=0.01,0.035,0.07 color=gun_metal",
     "", 0},
    {"rifle ranger scope",
     "cylinder pos=0,0.065,0.02 size=0.032,0.26,0.032 rot=90,0,0 seg=8 smooth=1 color=gun_metal;"
     "cylinder pos=0,0.065,0.17 size=0.048,0.06,0.048 rot=90,0,0 seg=8 smooth=1 color=gun_metal;"
     "cylinder pos=0,0.065,-0.13 size=0.042,0.05,0.042 rot=90,0,0 seg=8 smooth=1 color=gun_metal;"
     "box pos=0,0.035,-0.04 size=0.02,0.04,0.02 color=gun_metal;"
     "box pos=0,0.035,0.08 size=0.02,0.04,0.02 color=gun_metal",
     "", 0},
    {"rifle ranger bolt",
     "cylinder pos=0,0.005,-0.06 size=0.02,0.1,0.02 rot=90,0,0 seg=6 smooth=1 color=metal;"
     "box pos=0.035,-0.002,-0.08 size=0.05,0.012,0.012 rot=0,0,-30 color=metal;"
     "sphere pos=0.06,-0.014,-0.08 size=0.024 seg=6 rings=3 smooth=1 color=metal",
     "", 0},
    {"rifle timberline body",
     "box pos=0,0,0.02 size=0.044,0.05,0.26 color=metal;"
     "cylinder pos=0,0,0.58 size=0.032,0.86,0.032 rot=90,0,0 seg=8 smooth=1 color=metal;"
     "box pos=0,-0.045,0.35 size=0.064,0.06,0.46 color=wood_dark_brown;"
     "box pos=0,-0.05,0.02 size=0.056,0.05,0.2 color=wood_dark_brown;"
     "box pos=0,-0.09,-0.15 size=0.042,0.12,0.05 rot=15,0,0 color=wood_dark_brown;"
     "box pos=0,-0.005,-0.3 size=0.046,0.04,0.34 color=wood_dark_brown;"
     "box pos=0,0.03,-0.34 size=0.04,0.03,0.18 color=wood_dark_brown;"
     "box pos=0,-0.13,-0.33 size=0.046,0.04,0.32 color=wood_dark_brown;"
     "box pos=0,-0.07,-0.45 size=0.046,0.16,0.07 color=wood_dark_brown;"
     "box pos=0,-0.07,-0.495 size=0.05,0.17,0.02 color=rubber;"
     "box pos=0,-0.075,-0.06 size=0.01,0.03,0.06 color=metal",
     "", 0},
    {"rifle timberline scope",
     "cylinder pos=0,0.075,0.04 size=0.036,0.34,0.036 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.075,0.24 size=0.06,0.08,0.06 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.075,-0.15 size=0.046,0.06,0.046 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.1,0.04 size=0.024,0.025,0.024 seg=6 smooth=1 color=metal;"
     "box pos=0,0.04,-0.05 size=0.022,0.05,0.022 color=metal;"
     "box pos=0,0.04,0.12 size=0.022,0.05,0.022 color=metal",
     "", 0},
    {"rifle timberline bolt",
     "cylinder pos=0,0.005,-0.065 size=0.022,0.11,0.022 rot=90,0,0 seg=6 smooth=1 color=metal;"
     "box pos=0.035,-0.005,-0.09 size=0.05,0.012,0.012 rot=0,0,-35 color=metal;"
     "sphere pos=0.062,-0.02,-0.09 size=0.032 seg=6 rings=3 smooth=1 color=black",
     "", 0},
    {"rifle nightjar body",
     "box pos=0,0,0.02 size=0.042,0.048,0.24 color=gun_metal;"
     "cylinder pos=0,0,0.42 size=0.024,0.56,0.024 rot=90,0,0 seg=6 smooth=1 color=gun_metal;"
     "cylinder pos=0,0,0.82 size=0.052,0.28,0.052 rot=90,0,0 seg=8 smooth=1 color=black;"
     "box pos=0,-0.04,0.31 size=0.05,0.055,0.38 color=dark_grey;"
     "box pos=0,-0.045,0.01 size=0.05,0.045,0.22 color=dark_grey;"
     "box pos=0,-0.09,0.07 size=0.032,0.09,0.07 rot=-10,0,0 color=gun_metal;"
     "box pos=0,-0.09,-0.15 size=0.04,0.11,0.05 rot=20,0,0 color=rubber;"
     "box pos=0,-0.05,-0.33 size=0.046,0.1,0.3 rot=-4,0,0 color=dark_grey;"
     "box pos=0,-0.06,-0.49 size=0.05,0.12,0.03 color=rubber;"
     "box pos=0,-0.07,-0.04 size=0.01,0.03,0.06 color=gun_metal",
     "", 0},
    {"rifle nightjar scope",
     "cylinder pos=0,0.07,0.02 size=0.034,0.28,0.034 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.07,0.19 size=0.056,0.07,0.056 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.07,-0.14 size=0.044,0.05,0.044 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.1,0.03 size=0.028,0.03,0.028 seg=6 smooth=1 color=gun_metal;"
     "cylinder pos=0.03,0.07,0.03 size=0.028,0.03,0.028 rot=0,0,90 seg=6 smooth=1 color=gun_metal;"
     "box pos=0,0.035,-0.05 size=0.022,0.04,0.022 color=black;"
     "box pos=0,0.035,0.1 size=0.022,0.04,0.022 color=black",
     "", 0},
    {"rifle nightjar bolt",
     "cylinder pos=0,0.005,-0.06 size=0.02,0.1,0.02 rot=90,0,0 seg=6 smooth=1 color=gun_metal;"
     "box pos=0.035,-0.005,-0.08 size=0.05,0.012,0.012 rot=0,0,-30 color=gun_metal;"
     "box pos=0.062,-0.02,-0.08 size=0.022,0.022,0.03 color=rubber",
     "", 0},
    {"rifle longbow body",
     "box pos=0,0,0.02 size=0.044,0.05,0.26 color=gun_metal;"
     "cylinder pos=0,0,0.6 size=0.026,0.9,0.026 rot=90,0,0 seg=6 smooth=1 color=gun_metal;"
     "box pos=0,0,1.07 size=0.046,0.036,0.06 color=gun_metal;"
     "box pos=0,-0.035,0.3 size=0.056,0.06,0.44 color=tan;"
     "box pos=0,-0.04,0 size=0.052,0.04,0.2 color=tan;"
     "box pos=0,-0.1,0.07 size=0.036,0.12,0.075 color=gun_metal;"
     "box pos=0,-0.09,-0.13 size=0.04,0.11,0.045 rot=18,0,0 color=rubber;"
     "box pos=0,-0.01,-0.3 size=0.03,0.03,0.34 color=tan;"
     "box pos=0,0.02,-0.33 size=0.036,0.03,0.14 color=rubber;"
     "box pos=0,-0.125,-0.34 size=0.026,0.026,0.26 color=tan;"
     "box pos=0,-0.07,-0.48 size=0.03,0.14,0.03 color=tan;"
     "box pos=0,-0.07,-0.505 size=0.05,0.15,0.02 color=rubber;"
     "box pos=0,-0.075,0.49 size=0.03,0.02,0.03 color=black;"
     "box pos=-0.03,-0.15,0.51 size=0.012,0.16,0.012 rot=-20,0,-12 color=black;"
     "box pos=0.03,-0.15,0.51 size=0.012,0.16,0.012 rot=-20,0,12 color=black",
     "", 0},
    {"rifle longbow scope",
     "box pos=0,0.035,0.04 size=0.022,0.02,0.3 color=black;"
     "cylinder pos=0,0.08,0.04 size=0.038,0.4,0.038 rot=90,0,0 seg=8 smooth=1 color=dark_grey;"
     "cylinder pos=0,0.08,0.27 size=0.07,0.09,0.07 rot=90,0,0 seg=8 smooth=1 color=dark_grey;"
     "cylinder pos=0,0.08,-0.18 size=0.048,0.06,0.048 rot=90,0,0 seg=8 smooth=1 color=dark_grey;"
     "cylinder pos=0,0.11,0.05 size=0.03,0.03,0.03 seg=6 smooth=1 color=black;"
     "box pos=0,0.055,-0.06 size=0.026,0.04,0.02 color=black;"
     "box pos=0,0.055,0.14 size=0.026,0.04,0.02 color=black",
     "", 0},
    {"rifle longbow bolt",
     "cylinder pos=0,0.005,-0.065 size=0.022,0.11,0.022 rot=90,0,0 seg=6 smooth=1 color=gun_metal;"
     "box pos=0.038,-0.01,-0.09 size=0.055,0.012,0.012 rot=0,0,-40 color=gun_metal;"
     "sphere pos=0.065,-0.03,-0.09 size=0.034 seg=6 rings=3 smooth=1 color=rubber",
     "", 0},
    {"rifle thunderhead body",
     "box pos=0,-0.005,0.03 size=0.064,0.07,0.3 color=olive;"
     "cylinder pos=0,0,0.62 size=0.042,0.9,0.042 rot=90,0,0 seg=8 smooth=1 color=gun_metal;"
     "box pos=0,0,1.1 size=0.08,0.05,0.1 color=gun_metal;"
     "box pos=0,0,1.1 size=0.11,0.012,0.03 color=gun_metal;"
     "box pos=0,-0.05,0.33 size=0.07,0.06,0.3 color=camouflage;"
     "box pos=0,-0.12,0.08 size=0.046,0.14,0.1 color=gun_metal;"
     "box pos=0,-0.1,-0.14 size=0.044,0.12,0.05 rot=15,0,0 color=rubber;"
     "box pos=0,-0.045,-0.33 size=0.06,0.11,0.32 color=camouflage;"
     "box pos=0,0.03,-0.35 size=0.05,0.04,0.2 color=olive;"
     "box pos=0,-0.05,-0.51 size=0.066,0.14,0.04 color=rubber;"
     "box pos=0,-0.14,-0.42 size=0.02,0.08,0.02 color=black;"
     "box pos=0,-0.08,-0.05 size=0.012,0.04,0.07 color=gun_metal",
     "", 0},
    {"rifle thunderhead scope",
     "box pos=0,0.05,0.04 size=0.03,0.03,0.22 color=black;"
     "cylinder pos=0,0.09,0.04 size=0.046,0.38,0.046 rot=90,0,0 seg=8 smooth=1 color=olive;"
     "cylinder pos=0,0.09,0.27 size=0.08,0.1,0.08 rot=90,0,0 seg=8 smooth=1 color=olive;"
     "cylinder pos=0,0.09,0.37 size=0.082,0.1,0.082 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.09,-0.18 size=0.056,0.07,0.056 rot=90,0,0 seg=8 smooth=1 color=black;"
     "cylinder pos=0,0.125,0.04 size=0.032,0.035,0.032 seg=6 smooth=1 color=black",
     "", 0},
    {"rifle thunderhead bolt",
     "cylinder pos=0,0.01,-0.07 size=0.026,0.12,0.026 rot=90,0,0 seg=6 smooth=1 color=gun_metal;"
     "box pos=0.045,0,-0.1 size=0.06,0.014,0.014 rot=0,0,-30 color=gun_metal;"
     "sphere pos=0.074,-0.017,-0.1 size=0.036 seg=6 rings=3 smooth=1 color=black",
     "", 0},
    {"rifle ranger", "rifle_ranger_body;rifle_ranger_scope;rifle_ranger_bolt", "", 0},
    {"rifle timberline", "rifle_timberline_body;rifle_timberline_scope;rifle_timberline_bolt", "",
     0},
    {"rifle nightjar", "rifle_nightjar_body;rifle_nightjar_scope;rifle_nightjar_bolt", "", 0},
    {"rifle longbow", "rifle_longbow_body;rifle_longbow_scope;rifle_longbow_bolt", "", 0},
    {"rifle thunderhead", "rifle_thunderhead_body;rifle_thunderhead_scope;rifle_thunderhead_bolt",
     "", 0},
    {"target board",
     "box pos=0,1.2,0 size=1,1,0.05 color=white;cylinder pos=0,1.2,-0.03 size=0.6,0.02,0.6 "
     "rot=90,0,0 seg=12 color=red;box pos=0,0.35,0.05 size=0.08,0.7,0.08 color=wood",
     "", 0},
    {"fence",
     "box pos=-1,0.5,0 size=0.1,1,0.1 color=wood;box pos=1,0.5,0 size=0.1,1,0.1 color=wood;"
     "box pos=0,0.75,0 size=2.1,0.08,0.05 color=wood;box pos=0,0.4,0 size=2.1,0.08,0.05 "
     "color=wood",
     "", 0},
    {"crate", "box pos=0,0.5,0 size=1,1,1 color=wood", "", 0},
    {"hut",
     "box pos=0,1.2,0 size=4,2.4,3 color=wood;cone pos=0,3.1,0 size=6,1.4,4.6 seg=4 rot=0,45,0 "
     "color=bark",
     "box pos=0,1.6,0 size=4,3.2,3 color=wood", 40},
    // Jet skis for the older menu's chooser: a hull with a pointed bow, a seat and handlebars,
    // about 3 m long, waterline at the origin.
    {"jet ski racer",
     "box pos=0,0.3,-0.2 size=1,0.5,2.2 color=#d22c24;"
     "cone pos=0,0.3,1.2 size=1,0.9,0.5 rot=90,0,0 seg=4 color=#d22c24;"
     "box pos=0,0.12,0 size=1.05,0.14,2.9 color=#f2f2f2;"
     "box pos=0,0.7,-0.5 size=0.45,0.22,1.2 color=#202020;"
     "box pos=0,0.75,0.45 size=0.7,0.35,0.5 rot=-20,0,0 color=#f2f2f2;"
     "box pos=0,1.05,0.35 size=0.8,0.06,0.06 color=#303030;"
     "box pos=0,0.95,0.62 size=0.5,0.16,0.04 rot=-35,0,0 color=glass",
     "box pos=0,0.4,0 size=1,0.7,2.9 color=#d22c24", 40},
    {"jet ski cruiser",
     "box pos=0,0.32,-0.15 size=1.25,0.55,2.5 color=#1f5fb8;"
     "cone pos=0,0.32,1.35 size=1.25,0.8,0.55 rot=90,0,0 seg=4 color=#1f5fb8;"
     "box pos=0,0.12,0 size=1.3,0.14,3.2 color=#e8e2d0;"
     "box pos=0,0.72,-0.55 size=0.55,0.24,1.6 color=#e8e2d0;"
     "box pos=0,0.86,-1.15 size=0.5,0.2,0.35 color=#e8e2d0;"
     "box pos=0,0.78,0.5 size=0.85,0.38,0.55 rot=-15,0,0 color=#1f5fb8;"
     "box pos=0,1.08,0.42 size=0.9,0.06,0.06 color=#303030;"
     "box pos=-0.64,0.45,-0.2 size=0.06,0.1,1.6 color=#e8e2d0;"
     "box pos=0.64,0.45,-0.2 size=0.06,0.1,1.6 color=#e8e2d0",
     "box pos=0,0.4,0 size=1.25,0.75,3.2 color=#1f5fb8", 40},
    {"jet ski sport",
     "box pos=0,0.28,-0.3 size=0.85,0.42,2 color=#f5c518;"
     "cone pos=0,0.28,1.05 size=0.85,1.1,0.42 rot=90,0,0 seg=4 color=#f5c518;"
     "box pos=0,0.1,-0.05 size=0.9,0.12,2.8 color=#1a1a1a;"
     "box pos=0,0.62,-0.7 size=0.4,0.2,0.9 color=#1a1a1a;"
     "box pos=0,0.72,0.3 size=0.6,0.5,0.45 rot=-30,0,0 color=#1a1a1a;"
     "box pos=0,1.1,0.18 size=0.75,0.06,0.06 color=#c0c0c0;"
     "box pos=0,0.3,-1.35 size=0.5,0.25,0.2 color=#c0c0c0;"
     "box pos=0,0.48,0.9 size=0.2,0.05,0.5 color=#1a1a1a",
     "box pos=0,0.35,0 size=0.85,0.6,2.8 color=#f5c518", 40},
};

}  // namespace

// Declared by hand because Mesh.h does not declare it. The declaration has to stay in namespace
// platform but outside the unnamed namespace above: inside, it would name a different function,
// local to this file, and the call below would find no definition. The whole animals in the table
// name parts such as deer_body and deer_body_far that no row defines, so those names have to reach
// the library through another registration.
void RegisterCreatureMeshes();  // CreatureMeshes.cpp
// As with the creature function, the compiler cannot compare this line with the definition, so a
// change of name or parameters there has to be repeated here or the program will not link. It
// returns nothing, so there is no result for the caller to check.
void RegisterPlantMeshes();     // PlantMeshes.cpp

// Fills the library with the built-in models. A name can be found only once it is registered, so
// this has to run before the first request for one of these meshes. Running it again defines the
// rows of the table under the same names, which replaces them rather than adding duplicates. The
// function makes no call to RegisterVehicleMeshes, whose cars rely on the wheel defined here, so
// whoever sets up the library has to arrange for both. Failures among the rows go to the log and
// are not reported to the caller.
void RegisterBuiltInMeshes() {
  // Both calls come ahead of the loop, so whatever they register is already in the library when a
  // row that names it is defined. The order also settles which mesh wins if a name is used twice:
  // Define replaces an existing entry, so a row of the table overrides a mesh of the same name
  // from either call.
  RegisterCreatureMeshes();
  RegisterPlantMeshes();
  // Goes through the rows in table order, which puts the wheel in the library ahead of the jeep,
  // the rotor ahead of the helicopter, and the bodies, scopes and bolts ahead of the rifles made
  // from them. Keep a new part above the rows that use it to hold to that order. The array takes
  // its length from its initialiser, so an added row is picked up without a change here.
  for (const Model& m : kModels) {
    // Made anew for each row, so a message can only belong to the row being defined and cannot
    // carry over from an earlier failure. It is read only when Define returns false, which is when
    // it holds the line and the reason.
    std::string error;
    // The texts are ordinary strings to the compiler, so a row that does not parse is found only
    // here, at run time, and shows up as a line in the log. The loop then goes on, so a mistake in
    // one model does not keep the later rows from being defined. The pixel limit is passed for
    // every row, including those with 0, because leaving it out would bring in Define's default of
    // 48.
    if (!MeshLibrary::Define(m.name, m.text, m.far, m.farPixels, &error))
      Log::Line("Built-in meshes: " + error);
  }
}

}  // namespace platform
