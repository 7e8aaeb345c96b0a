/*
 * Splits a number into decimal digits, makes one armature child per digit and sizes the node to
 * fit them. setNumber clears the old row before createArmature builds the new one, and both
 * creation and a change of gap go through calculateSize for the layout. numberArr_ holds the
 * digits from left to right.
 */
#include "src/app/utils/decor/NumberMgr.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "src/app/utils/decor/DecorCommon.h"

std::shared_ptr<NumberMgr> NumberMgr::create(std::optional<int64_t> number, int loadID) {
  const auto& sets = NumberConfig::getNumberConfig();
  const auto set = sets.find(loadID);
  if (set == sets.end()) {
    engine::logError("NumberMgr: no digit set " + std::to_string(loadID));
    return nullptr;
  }
  for (const std::string& file : NumberConfig::getNumberExportJsonTable(loadID))
    decor::reregisterArmatureFile(file);
  std::shared_ptr<NumberMgr> self(new NumberMgr(set->second));
  if (number) {
    self->number_ = shown(*number);
    self->createArmature(*self->number_);
  }
  return self;
}

int64_t NumberMgr::shown(int64_t number) {
  if (number >= 0) return number;
  engine::logError("NumberMgr: the row shows whole numbers from 0 (got " + std::to_string(number) +
                   "); it shows 0");
  return 0;
}

void NumberMgr::setNumber(int64_t number) {
  number = shown(number);
  // An empty number_ equals no value, so the first number given to an empty row is built even when
  // it is 0.
  if (number_ == number) return;
  number_ = number;
  removeAllArmature();
  createArmature(number);
}

void NumberMgr::createArmature(int64_t number) {
  // Needed for direct callers: a negative number would give a negative remainder and so an index
  // outside config_.
  number = shown(number);
  std::vector<CreateArmatureExPtr> row;
  // Digits come out lowest first and are reversed below: 407 yields 7, 0, 4 and becomes 4, 0, 7.
  // The body runs at least once, so 0 still shows one digit.
  do {
    const std::string& name = config_[size_t(number % 10)];
    CreateArmatureExPtr digit = CreateArmatureEx::create(name);
    addChild(digit);
    digit->play(name);
    row.push_back(digit);
    number /= 10;
  } while (number > 0);
  std::reverse(row.begin(), row.end());
  // New digits go in front of those already held, so a caller who wants a fresh row must call
  // removeAllArmature first.
  numberArr_.insert(numberArr_.begin(), row.begin(), row.end());
  setContentSize(calculateSize(padding_));
}

void NumberMgr::removeAllArmature() {
  for (const CreateArmatureExPtr& digit : numberArr_) digit->removeFromParent();
  numberArr_.clear();
  setContentSize({0, 0});
}

void NumberMgr::setHorizontalPadding(float padding) {
  padding_ = padding;
  setContentSize(calculateSize(padding_));
}

// Moves the digits as well as measuring them. With widths 20 and 30 and a gap of 5, the centres
// land at x 10 and 40, w ends at 60, and the returned width is 55 without the trailing gap.
engine::Size NumberMgr::calculateSize(float horizontalGap) {
  float w = 0;
  float height = 0;
  for (const CreateArmatureExPtr& digit : numberArr_) {
    const engine::Size size = digit->getContentSize();
    digit->setPositionX(size.width / 2 + w);
    w += size.width + horizontalGap;
    height = std::max(height, size.height);
  }
  // Needs a second pass, because the tallest digit is known only after the first.
  for (const CreateArmatureExPtr& digit : numberArr_) digit->setPositionY(height / 2);
  return {numberArr_.empty() ? 0 : w - horizontalGap, height};
}
