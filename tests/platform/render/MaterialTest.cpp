// Materials by name: surfaces, colours and a surface in a colour.

#include "platform/render/Material.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Looks materials up by name and compares the colours they carry. ColourOf fails the running test
// with the lookup's own message when a name builds nothing, then returns a default colour so that
// the other names are still tried. The second test calls the lookup directly, because there a null
// result is the right one.
Color ColourOf(const std::string& name) {
  std::string error;
  std::shared_ptr<Material> m = Material::Named(name, &error);
  EXPECT_NE(m, nullptr) << name << ": " << error;
  return m ? m->color() : Color{};
}

TEST(MaterialTest, SurfaceInAColourTakesTheColour) {
  struct Case {
    const char* name;
    const char* colour;
  } cases[] = {{"fur brown", "brown"},
               {"cloth dark green", "dark green"},
               {"gun metal black", "black"},
               {"day sky white", "white"}};
  for (const Case& c : cases) EXPECT_EQ(ColourOf(c.name), ColourOf(c.colour)) << c.name;
  EXPECT_NE(ColourOf("fur"), ColourOf("fur grey"));
  EXPECT_NE(ColourOf("day sky"), ColourOf("rain sky"));
  // The returned colours are dropped; the check inside ColourOf is what makes every listed name
  // build.
  for (const std::string& name : Material::KnownSurfaces()) ColourOf(name);
  for (const std::string& name : Material::KnownColours()) ColourOf(name);
  EXPECT_EQ(Material::Named("grass"), Material::Named("grass")) << "built once";
}

TEST(MaterialTest, UnknownNamesAreErrorsNamingThem) {
  for (const char* name : {"plaid", "fur purple", "brown fur", "grass ", "", "Grass", "sky"}) {
    std::string error;
    EXPECT_EQ(Material::Named(name, &error), nullptr) << name;
    EXPECT_NE(error.find("no material called \"" + std::string(name) + "\""), std::string::npos)
        << error;
  }
}

}  // namespace
}  // namespace platform
