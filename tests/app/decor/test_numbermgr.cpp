// The digit row: which armatures a number shows and in which order, the layout with a gap,
// the node's size after every change, the same number kept, negative numbers, digit sets
// that do not exist.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/app/utils/decor/NumberMgr.h"
#include "tests/support/DecorDriver.h"

using testsupport::DecorDriver;

namespace {

class DigitRow : public ::testing::Test {
 protected:
  std::shared_ptr<NumberMgr> placedRow(std::optional<int64_t> number) {
    auto row = NumberMgr::create(number, 1);
    if (row) driver.place(row);
    return row;
  }
  // The armature names of the row, from the left.
  static std::vector<std::string> names(const NumberMgr& row) {
    std::vector<std::string> out;
    for (const auto& digit : row.digits()) out.push_back(digit->armature()->armatureName());
    return out;
  }
  // Checks that the digits sit side by side with `gap` between them, their centres on half
  // the row's height, and that the node's size is the row's.
  static void expectLaidOut(const NumberMgr& row, float gap) {
    float left = 0, height = 0;
    for (const auto& digit : row.digits())
      height = std::max(height, digit->getContentSize().height);
    for (const auto& digit : row.digits()) {
      const float width = digit->getContentSize().width;
      EXPECT_FLOAT_EQ(digit->position().x, left + width / 2);
      EXPECT_FLOAT_EQ(digit->position().y, height / 2);
      left += width + gap;
    }
    EXPECT_FLOAT_EQ(row.contentSize().width, row.digits().empty() ? 0 : left - gap);
    EXPECT_FLOAT_EQ(row.contentSize().height, height);
  }
  DecorDriver driver{"GalleryWidgets"};
};

}  // namespace

TEST_F(DigitRow, ANumberShowsItsDigitsFromTheLeftEachPlayingItsOwnMovement) {
  struct Case {
    int64_t number;
    std::vector<std::string> digits;
  };
  for (const Case& c : {Case{0, {"num1_0"}}, Case{105, {"num1_1", "num1_0", "num1_5"}},
                        Case{9876543210,
                             {"num1_9", "num1_8", "num1_7", "num1_6", "num1_5", "num1_4", "num1_3",
                              "num1_2", "num1_1", "num1_0"}}}) {
    SCOPED_TRACE(c.number);
    auto row = placedRow(c.number);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getNumber(), c.number);
    EXPECT_EQ(names(*row), c.digits);
    for (const auto& digit : row->digits()) {
      EXPECT_EQ(digit->parent(), row.get());
      EXPECT_EQ(digit->getCurrentMovementID(), digit->armature()->armatureName());
    }
    expectLaidOut(*row, 0);
    EXPECT_GT(row->contentSize().width, 0);
    row->removeFromParent();
  }
}

TEST_F(DigitRow, TheSameNumberKeepsItsArmaturesAndAnotherRebuildsTheRow) {
  auto row = placedRow(105);
  ASSERT_TRUE(row);
  const std::vector<CreateArmatureExPtr> before = row->digits();
  driver.step(10);
  row->setNumber(105);
  EXPECT_EQ(row->digits(), before);
  row->setNumber(7);
  EXPECT_EQ(names(*row), std::vector<std::string>{"num1_7"});
  for (const auto& old : before) EXPECT_EQ(old->parent(), nullptr) << "the old digits are gone";
  EXPECT_EQ(row->children().size(), 1u);
  expectLaidOut(*row, 0);
  row->setNumber(12345);
  EXPECT_EQ(row->digits().size(), 5u);
  expectLaidOut(*row, 0);
}

TEST_F(DigitRow, AGapChangeLaysTheSameDigitsOutAgain) {
  auto row = placedRow(105);
  ASSERT_TRUE(row);
  const std::vector<CreateArmatureExPtr> before = row->digits();
  const float narrow = row->contentSize().width;
  row->setHorizontalPadding(12);
  EXPECT_EQ(row->digits(), before) << "not rebuilt";
  expectLaidOut(*row, 12);
  EXPECT_FLOAT_EQ(row->contentSize().width, narrow + 2 * 12);
  // The gap stays for the next number; one digit is as wide as itself whatever the gap.
  row->setNumber(3);
  expectLaidOut(*row, 12);
  EXPECT_FLOAT_EQ(row->contentSize().width, row->digits().front()->getContentSize().width);
  row->setNumber(42);
  expectLaidOut(*row, 12);
}

TEST_F(DigitRow, ARowWithoutANumberIsEmptyUntilItGetsOne) {
  auto row = placedRow(std::nullopt);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->digits().empty());
  EXPECT_EQ(row->contentSize(), engine::Size(0, 0));
  EXPECT_FALSE(row->getNumber());
  row->setNumber(0);
  EXPECT_EQ(names(*row), std::vector<std::string>{"num1_0"});
}

TEST_F(DigitRow, ANegativeNumberShowsZeroWithAnErrorLine) {
  auto row = placedRow(-15);
  ASSERT_TRUE(row);
  EXPECT_EQ(names(*row), std::vector<std::string>{"num1_0"});
  EXPECT_EQ(row->getNumber(), 0);
  EXPECT_TRUE(driver.logContains("NumberMgr: the row shows whole numbers from 0 (got -15)"));
  row->setNumber(8);
  row->setNumber(-1);
  EXPECT_EQ(names(*row), std::vector<std::string>{"num1_0"});
}

TEST_F(DigitRow, ADigitSetThatDoesNotExistBuildsNothing) {
  for (int loadID : {0, 2}) {
    driver.clearLog();
    EXPECT_FALSE(NumberMgr::create(5, loadID));
    EXPECT_TRUE(driver.logContains("NumberMgr: no digit set " + std::to_string(loadID)));
  }
}
