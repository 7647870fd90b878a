// The slider keeps its value on the bar (whole numbers when asked) and tells its listeners
// only when the value really changes.

#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"

namespace {

using platform::Slider;

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slider = engine.NewScene("t").CreateObject("Zoom")->AddComponent<Slider>();
    slider->onValueChanged.AddListener([this] { seen.push_back(slider->value); });
  }
  platform::Engine engine;
  Slider* slider = nullptr;
  std::vector<float> seen;  // the value each listener call found
};

struct SliderCase {
  float min, max;
  bool whole;
  float asked, expected;
};

TEST_F(SliderTest, ValuesStayOnTheBarAndRoundWhenWhole) {
  const SliderCase cases[] = {
      {0, 10, false, -3, 0},       {0, 10, false, 12, 10},      {0, 10, false, 4.4f, 4.4f},
      {0, 4, true, 2.4f, 2},       {0, 4, true, 2.6f, 3},       {0, 4, true, 3.7f, 4},
      {0, 4, true, 9, 4},          {10, 0, false, 12, 10},      {10, 0, false, -1, 0},
      {0.5f, 2.5f, true, 2.5f, 2}, {0.5f, 2.5f, true, 0.5f, 1},
  };
  for (const SliderCase& c : cases) {
    slider->minValue = c.min;
    slider->maxValue = c.max;
    slider->wholeNumbers = c.whole;
    slider->value = -100;  // so every case is a change
    slider->SetValue(c.asked);
    EXPECT_FLOAT_EQ(slider->value, c.expected)
        << c.min << ".." << c.max << (c.whole ? " whole" : "") << " asked " << c.asked;
  }
}

TEST_F(SliderTest, ListenersHearOnlyRealChangesAndSeeTheNewValue) {
  slider->maxValue = 4;
  slider->wholeNumbers = true;
  slider->SetValue(2.2f);
  ASSERT_EQ(seen, std::vector<float>{2});
  slider->SetValue(1.8f);  // rounds to the same value
  slider->SetValue(2);
  EXPECT_EQ(seen.size(), 1u);
  slider->SetValue(7);
  slider->SetValue(5);  // clamps to the end it is already on
  EXPECT_EQ(seen, (std::vector<float>{2, 4}));
  slider->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(slider->value, 4) << "a broken value is ignored";
  EXPECT_EQ(seen.size(), 2u);
  slider->SetValue(-0.2f);  // rounds to -0, which is 0
  slider->SetValue(0);
  EXPECT_EQ(seen, (std::vector<float>{2, 4, 0}));
}

TEST_F(SliderTest, SetValueIsCallableByName) {
  EXPECT_TRUE(slider->CallMethod("SetValue", 0.75f));
  EXPECT_FLOAT_EQ(slider->value, 0.75f);
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
