// The step rule of the kitchen objects: a message takes the current step only when it equals
// its condition (or the condition is "ALL" where allowed); others are dropped, never queued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/config/CookConfig.h"
#include "src/app/gameobject/ActionStep.h"

namespace {

// Pins down how a step list consumes messages, and the shape of the cutting tables that feed such
// lists. Most cases share this five-step list: a helper sends messages one by one, and a table of
// cases compares the movements taken and the final index. Two steps in a row wait for "a", which
// separates a legal repeat from a dropped one, and the "ALL" step tells the two modes of the list
// apart. The remaining tests cover the limits of the index and the real tables in CookConfig.
const std::vector<ActionStep> kSteps = {
    {"m1", "a"}, {"m2", "a"}, {"m3", "b"}, {"m4", "ALL"}, {"m5", "c"}};

// Sends each message; a taken step advances. Returns the movements taken, in order.
std::vector<std::string> run(StepList& list, const std::vector<std::string>& messages) {
  std::vector<std::string> taken;
  for (const std::string& msg : messages) {
    // take() only hands out the matching step, or null; the index moves by the separate advance().
    // Without that call a second "a" would return m1 again.
    if (const ActionStep* step = list.take(msg)) {
      taken.push_back(step->action);
      list.advance();
    }
  }
  return taken;
}

struct RuleCase {
  const char* what;
  bool acceptAll;
  std::vector<std::string> messages;
  std::vector<std::string> taken;
  // The index counts from 1 and names the step still waiting: two steps taken leave 3, and 6 means
  // all five are done.
  int num;
};

class StepRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(StepRule, TakesOnlyTheMatchingCurrentStep) {
  StepList list(kSteps, GetParam().acceptAll);
  EXPECT_EQ(run(list, GetParam().messages), GetParam().taken);
  EXPECT_EQ(list.num(), GetParam().num);
}

// In the second case the third "a" meets m3, which waits for "b", and is dropped; the "b" then
// takes m3, leaving 4. In the plain-word case "x" is dropped at m4 and only the literal "ALL"
// takes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepRule,
    ::testing::Values(RuleCase{"a repeat takes the next step when it has the same condition",
                               false,
                               {"a", "a"},
                               {"m1", "m2"},
                               3},
                      RuleCase{"a repeat is dropped when the next condition differs",
                               false,
                               {"a", "a", "a", "b"},
                               {"m1", "m2", "m3"},
                               4},
                      RuleCase{"a message that does not match is lost, not kept for later",
                               false,
                               {"b", "a", "a", "b"},
                               {"m1", "m2", "m3"},
                               4},
                      RuleCase{"no skipping ahead", false, {"c"}, {}, 1},
                      RuleCase{"ALL is a plain word without acceptAll",
                               false,
                               {"a", "a", "b", "x", "ALL", "c"},
                               {"m1", "m2", "m3", "m4", "m5"},
                               6},
                      RuleCase{"ALL takes any message with acceptAll",
                               true,
                               {"a", "a", "b", "x", "c"},
                               {"m1", "m2", "m3", "m4", "m5"},
                               6},
                      RuleCase{"past the end every message is dropped",
                               true,
                               {"a", "a", "b", "x", "c", "c", "a"},
                               {"m1", "m2", "m3", "m4", "m5"},
                               6}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StepList, TheIndexOnlyGrowsAndStopsOnePastTheEnd) {
  StepList list(kSteps);
  list.setNum(4);
  EXPECT_EQ(list.num(), 4);
  list.setNum(2);
  EXPECT_EQ(list.num(), 4) << "never back";
  // A jump too far is cut to one past the last of the five steps, so 99 becomes 6.
  list.setNum(99);
  EXPECT_EQ(list.num(), 6);
  EXPECT_TRUE(list.finished());
  list.advance();
  EXPECT_EQ(list.num(), 6);
  EXPECT_EQ(list.current(), nullptr);
}

TEST(CutFoodAction, EveryFryFoodCutsInEightStepsOfItsOwnMovements) {
  // After "knife" come four touches with a "line" between each two; the last touch has no "line"
  // after it.
  const std::vector<std::string> conditions = {"knife", "touch", "line", "touch",
                                               "line",  "touch", "line", "touch"};
  ASSERT_EQ(CookConfig::CutFoodAction.size(), 6u);
  for (const food::Record& record : CookConfig::ChaoCai_cabinet) {
    const auto& steps = CookConfig::CutFoodAction.at(record.name);
    ASSERT_EQ(steps.size(), 8u) << record.name;
    for (size_t k = 0; k < 8; ++k) {
      EXPECT_EQ(steps[k].condition, conditions[k]);
      // Movement numbers run two ahead of k: k = 0 ends in "02" and k = 7 in "09". The fixed "0"
      // fits because k + 2 stays a single digit.
      EXPECT_TRUE(steps[k].action.ends_with("0" + std::to_string(k + 2))) << steps[k].action;
    }
  }
  EXPECT_EQ(CookConfig::CutFoodAction.at("carrot").front().action, "cook_cc_hlb02");
  EXPECT_EQ(CookConfig::CutFoodAction.at("tomato").back().action, "cook_cc_xhs09");
}

}  // namespace
