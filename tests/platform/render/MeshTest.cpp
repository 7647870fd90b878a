// Meshes built by name: shapes and their extents, outward faces, the text form of composites,
// far versions, and the messages for names that build nothing.

#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  if (Approximately(a, b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x
                                       << "," << b.y << "," << b.z << ")";
}

// Every face of a convex mesh looks away from its middle (the renderer culls the other side).
int InwardFaces(const Mesh& m, const Vec3& inside) {
  int bad = 0;
  const auto& v = m.vertices();
  const auto& idx = m.indices();
  for (size_t i = 0; i < idx.size(); i += 3) {
    const Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    const Vec3 n = Vec3::Cross(b - a, c - a);
    // The corner order gives the normal n, and the triangle's middle minus the inside point gives
    // the way out; both must point to the same side. A triangle without area has a zero normal, so
    // its product is 0 and it counts as bad too.
    if (Vec3::Dot(n, (a + b + c) * (1.0f / 3) - inside) <= 0) ++bad;
  }
  return bad;
}

// One name with the bounds it should give. closed marks shapes that have an inside: a plane or
// quad contains its own centre, so the product in InwardFaces would be 0 for its faces and the
// check would mean nothing.
struct ShapeCase {
  const char* name;
  Vec3 min, max;
  bool closed;
};

TEST(MeshTest, ShapesHaveTheirExtentsAndFaceOutwards) {
  const ShapeCase cases[] = {
      {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"box:1,2,3", {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, true},
      {"box:4", {-2, -2, -2}, {2, 2, 2}, true},
      {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"sphere:3", {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}, true},
      {"sphere:1,2,3", {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, true},
      {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"capsule:0.5,3", {-0.25f, -1.5f, -0.25f}, {0.25f, 1.5f, 0.25f}, true},
      {"capsule:2,2", {-1, -1, -1}, {1, 1, 1}, true},  // as tall as wide: a ball
      {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"cylinder:2,4,8", {-1, -2, -1}, {1, 2, 1}, true},
      {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"plane", {-5, 0, -5}, {5, 0, 5}, false},
      {"plane:4,2,3", {-2, 0, -1}, {2, 0, 1}, false},
      {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::shared_ptr<Mesh> m = Mesh::Named(c.name, &error);
    ASSERT_TRUE(m) << error;
    EXPECT_GT(m->triangleCount(), 0);
    // Round shapes with few sides stop a little short of their widest point between corners.
    const float tol = 0.06f * (c.max - c.min).Length();
    // The slack grows with the shape: the unit box has a diagonal of 1.73, so its corners may be
    // off by about 0.10.
    EXPECT_TRUE(Near(m->boundsMin(), c.min, tol));
    EXPECT_TRUE(Near(m->boundsMax(), c.max, tol));
    if (c.closed) {
      EXPECT_EQ(InwardFaces(*m, m->center()), 0);
    }
    for (const MeshVertex& v : m->vertices()) EXPECT_EQ(v.color, 0xFFFFFFFFu);
  }
  // Flat shapes face up (plane) and back towards a camera looking down +Z (quad).
  for (const auto& [name, facing] : {std::pair{"plane", Vec3::Up()}, {"quad", Vec3{0, 0, -1}}}) {
    std::shared_ptr<Mesh> m = Mesh::Named(name);
    const auto& v = m->vertices();
    const auto& idx = m->indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
      const Vec3 n = Vec3::Cross(v[idx[i + 1]].position - v[idx[i]].position,
                                 v[idx[i + 2]].position - v[idx[i]].position);
      EXPECT_GT(Vec3::Dot(n, facing), 0) << name;
    }
  }
  // The same name gives the same mesh; another name another.
  EXPECT_EQ(Mesh::Named("box"), Mesh::Named("box"));
  EXPECT_NE(Mesh::Named("box")->id(), Mesh::Named("box:1,2,3")->id());
}

TEST(MeshTest, NamesThatBuildNothingSayWhy) {
  // Each name is paired with a fragment its message must contain. The numbers past int and the
  // negative one must be refused by the range check like any other, and teapot stands twice
  // because its message has to hold both lists.
  const std::pair<const char*, const char*> cases[] = {
      {"box:1,x", "not a list of numbers"},
      {"box:1,2", "box:width,height,depth"},
      {"sphere:1,2,3,4", "too many numbers"},
      {"cylinder:1,2,0", "segments must be a whole number from 1 to 256"},
      {"cylinder:1,2,3e9", "segments must be a whole number from 1 to 256"},  // past int
      {"cone:1,2,-3e38", "segments must be a whole number from 1 to 256"},
      {"plane:1,1,2.5", "segments must be a whole number from 1 to 256"},
      {"plane:1,1,257", "segments must be a whole number from 1 to 256"},
      {"box:-1,1,1", "extents must be from 0"},
      {"teapot", "tree pine"},  // the message lists the known composites
      {"teapot", "a shape (box, sphere"},
  };
  for (const auto& [name, fragment] : cases) {
    std::string error;
    EXPECT_FALSE(Mesh::Named(name, &error)) << name;
    EXPECT_NE(error.find(fragment), std::string::npos) << name << ": " << error;
    // Besides the reason, the message must quote the whole name as it was asked for, numbers
    // included.
    EXPECT_NE(error.find(std::string("\"") + name + "\""), std::string::npos) << error;
  }
}

TEST(MeshTest, TheTextFormPlacesTurnsAndColoursParts) {
  std::string error;
  // Parts are split by line breaks here and by ';' in the second description below. The line that
  // starts with # adds no part, while the # inside color=#ff0000 belongs to the value.
  ASSERT_TRUE(MeshLibrary::Define("test signpost",
                                  "box pos=0,1,0 size=0.1,2,0.1 color=wood\n"
                                  "# the board\n"
                                  "box pos=0.5,1.8,0 size=1,0.3,0.05 rot=0,90,0 color=#ff0000",
                                  {}, 0, &error))
      << error;
  std::shared_ptr<Mesh> m = Mesh::Named("test signpost");
  ASSERT_TRUE(m);
  // Two boxes with 8 corners each: vertices 0 to 7 are the post and 8 to 15 the board, in the
  // order of the text. The colour checks below pick one vertex of each by that order.
  ASSERT_EQ(m->vertices().size(), 16u);
  // The post stands on the ground; the board, turned a quarter, runs along Z.
  EXPECT_TRUE(Near(m->boundsMin(), {-0.05f, 0, -0.5f}));
  // The quarter turn lays the board's thickness of 0.05 along X, so it ends at 0.5 + 0.025 =
  // 0.525, and its length of 1 along Z gives 0.5. The post is 2 high around y = 1 and reaches 2;
  // the board stops at 1.8 + 0.15 = 1.95.
  EXPECT_TRUE(Near(m->boundsMax(), {0.525f, 2, 0.5f}));
  EXPECT_EQ(m->vertices()[0].color, PackColor({0.58f, 0.43f, 0.27f, 1}));
  EXPECT_EQ(m->vertices()[8].color, PackColor({1, 0, 0, 1}));

  // A part may be another mesh, by name with '_' for spaces, scaled and turned.
  ASSERT_TRUE(MeshLibrary::Define("test two signposts",
                                  "test_signpost pos=-2,0,0; test_signpost pos=2,0,0 size=1,2,1",
                                  {}, 0, &error))
      << error;
  std::shared_ptr<Mesh> two = Mesh::Named("test two signposts");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->vertices().size(), 32u);
  // On a part that is itself a mesh, size multiplies what is there: the second post's top at 2 is
  // doubled to 4.
  EXPECT_NEAR(two->boundsMax().y, 4, 1e-4f);
}

TEST(MeshTest, BrokenDescriptionsNameThePartAndTheProblem) {
  // Parts are counted from 1 in the messages, so the pyramid after the first box is part 2.
  const std::pair<const char*, const char*> cases[] = {
      {"box pos=1,2", "part 1 \"box pos=1,2\": pos needs three numbers"},
      {"box; pyramid", "part 2 \"pyramid\": \"pyramid\" is neither a shape"},
      {"box colour=red", "unknown key \"colour\""},
      {"box color=plaid", "color: no material called \"plaid\""},
      {"box color=#12345", "is not #rrggbb"},
      {"cone seg=0", "seg needs a whole number from 1 to 64"},
      {"box size", "should be key=value"},
  };
  for (const auto& [text, fragment] : cases) {
    std::string error;
    // Faults in the text come out when it is defined, before anything asks for the mesh.
    EXPECT_FALSE(MeshLibrary::Define("test broken", text, {}, 0, &error)) << text;
    EXPECT_NE(error.find("mesh \"test broken\""), std::string::npos) << error;
    EXPECT_NE(error.find(fragment), std::string::npos) << text << ": " << error;
  }
  // A refused description must not leave its name behind in the library.
  EXPECT_FALSE(MeshLibrary::Has("test broken"));
  // A mesh that is made of itself is refused instead of recursing for ever.
  std::string error;
  // The order matters: a part has to name something that can be built, so a starts as a plain box,
  // b is made from it, and the loop can be closed only by defining a again.
  ASSERT_TRUE(MeshLibrary::Define("test loop a", "box", {}, 0, &error));
  ASSERT_TRUE(MeshLibrary::Define("test loop b", "test_loop_a", {}, 0, &error));
  EXPECT_FALSE(MeshLibrary::Define("test loop a", "test_loop_b", {}, 0, &error));
  EXPECT_NE(error.find("nest more than 8 deep"), std::string::npos) << error;
  // The refused definition must leave the earlier a in place, or b would have nothing to build
  // from.
  EXPECT_TRUE(Mesh::Named("test loop b", &error)) << error;
}

TEST(MeshTest, BuiltInModelsBuildAndTheirFarVersionsAreCheaper) {
  // Listens from before the first build, so that the last check also sees problems that were
  // logged without making a build fail.
  LogCapture log;
  const std::vector<std::string> names = MeshLibrary::Names();
  for (const char* expected :
       {"tree pine", "tree oak", "rock", "deer", "deer head", "deer antlers", "boar", "wolf",
        "bear", "raptor", "rifle", "jeep", "helicopter", "guard head", "prisoner head"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const std::string& name : names) {
    // The library is shared by the whole test program, so the list may hold what other tests
    // defined. Searching backwards from position 0 can match only at the start of the name.
    if (name.rfind("test ", 0) == 0) continue;
    std::string error;
    std::shared_ptr<Mesh> m = Mesh::Named(name, &error);
    ASSERT_TRUE(m) << name << ": " << error;
    EXPECT_GT(m->triangleCount(), 0) << name;
    if (const auto& low = m->lowDetail()) {
      // The far version needs fewer than half the vertices, plus a slack of 4 for small models:
      // with 100 vertices in the full mesh, 53 pass and 54 do not.
      EXPECT_LT(low->vertices().size() * 2, m->vertices().size() + 8) << name;
      EXPECT_GT(m->lowDetailPixels(), 0) << name;
    }
  }
  // Models stand on the ground at their origin.
  EXPECT_NEAR(Mesh::Named("tree pine")->boundsMin().y, 0, 1e-4f);
  EXPECT_NEAR(Mesh::Named("deer")->boundsMin().y, 0, 1e-4f);
  EXPECT_TRUE(Mesh::Named("tree pine")->lowDetail());
  // The message is built only when the check fails, so front() is not reached on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(MeshTest, TheShopRiflesAreCheapWholesOfTheirPartsAndEachLooksItsOwn) {
  const char* rifles[] = {"rifle ranger", "rifle timberline", "rifle nightjar", "rifle longbow",
                          "rifle thunderhead"};
  std::vector<std::shared_ptr<Mesh>> wholes;
  for (const char* name : rifles) {
    SCOPED_TRACE(name);
    std::string error;
    std::shared_ptr<Mesh> whole = Mesh::Named(name, &error);
    ASSERT_TRUE(whole) << error;
    int parts = 0;
    // Each part is a mesh of its own, named after the rifle, such as "rifle ranger bolt".
    for (const char* part : {" body", " scope", " bolt"}) {
      std::shared_ptr<Mesh> m = Mesh::Named(std::string(name) + part, &error);
      ASSERT_TRUE(m) << error;
      parts += m->triangleCount();
    }
    // Equal counts show that the whole neither leaves out a part's triangles nor adds some of its
    // own.
    EXPECT_EQ(whole->triangleCount(), parts);
    // Drawn in every frame of play by a software rasteriser.
    EXPECT_LE(whole->triangleCount(), 500);
    // About a metre and a half of rifle, the bore along +Z through the origin.
    const Vec3 size = whole->boundsMax() - whole->boundsMin();
    EXPECT_GT(size.z, 1.3f);
    EXPECT_LT(size.z, 1.8f);
    // With the bore at the origin, the rifle must reach both below and above it. One that stood on
    // the ground, as the deer does, would have its lowest point at 0 and fail here.
    EXPECT_LT(whole->boundsMin().y, 0);
    EXPECT_GT(whole->boundsMax().y, 0);
    // Kept in the order of rifles, so that one index means the same rifle in both lists when the
    // pairs are named below. A failed ASSERT leaves the whole test, so the lists cannot get out of
    // step.
    wholes.push_back(whole);
  }
  for (size_t i = 0; i < wholes.size(); ++i)
    for (size_t j = i + 1; j < wholes.size(); ++j) {
      // Two rifles count as alike only if both their triangle counts and their upper corners
      // agree. A squared distance of 1e-4 is 1 cm, so with equal counts a corner further off than
      // that is enough to tell them apart.
      const bool sameShape = wholes[i]->triangleCount() == wholes[j]->triangleCount() &&
                             (wholes[i]->boundsMax() - wholes[j]->boundsMax()).SqrLength() < 1e-4f;
      EXPECT_FALSE(sameShape) << rifles[i] << " and " << rifles[j];
    }
}

TEST(MeshTest, ColoursPackIntoBytesRedFirst) {
  EXPECT_EQ(PackColor({1, 0, 0, 1}), 0xFF0000FFu);
  // Alpha is the top byte and red the lowest. Half alpha is 127.5 of 255 and rounds up to 128,
  // which is 0x80.
  EXPECT_EQ(PackColor({0, 0, 1, 0.5f}), 0x80FF0000u);
  EXPECT_EQ(PackColor({2, -1, 0, 1}), 0xFF0000FFu);  // clamped
  const Color back = UnpackColor(PackColor({0.2f, 0.4f, 0.6f, 0.8f}));
  // One step of a byte is 1/255, about 0.0039, so rounding to the nearest step loses at most
  // 0.002.
  EXPECT_NEAR(back.g, 0.4f, 0.003f);
  EXPECT_NEAR(back.a, 0.8f, 0.003f);
}

}  // namespace
}  // namespace platform
