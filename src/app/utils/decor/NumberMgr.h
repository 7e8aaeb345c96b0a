// The digit row: a whole number shown as a row of animated digits, one armature per digit,
// laid out left to right with an adjustable gap; the node takes the size of the row.
// Armature files: it registers the files of its digit set
// (NumberConfig::getNumberExportJsonTable of its load id) itself; the owner registers nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/config/decor/NumberConfig.h"
#include "src/app/elements/CreateArmatureEx.h"

class NumberMgr : public engine::Node {
 public:
  // Registers every armature file of the digit set `loadID` again, keeps the set's names,
  // the number and gap 0, and builds the row (no number: an empty row of 0 x 0). Null, with
  // an error line, for a set that does not exist. A negative number shows 0 (error line).
  static std::shared_ptr<NumberMgr> create(std::optional<int64_t> number, int loadID);

  // Nothing when unchanged; otherwise keeps it and builds the row anew.
  void setNumber(int64_t number);
  // The number shown; none for a row made without one.
  std::optional<int64_t> getNumber() const { return number_; }
  // Builds the digits of the number, most significant first, and lays them out with the
  // current gap.
  void createArmature(int64_t number);
  // Removes every digit armature; the row is empty.
  void removeAllArmature();
  // Keeps the gap, lays the digits out again and sets the node's size to the row's.
  void setHorizontalPadding(float padding);
  // Lays the digits out with that gap and returns the row's size.
  engine::Size calculateSize(float horizontalGap = 0);

  const std::vector<CreateArmatureExPtr>& digits() const { return numberArr_; }
  float padding() const { return padding_; }

 private:
  explicit NumberMgr(const NumberConfig::DigitNames& config) : config_(config) {}
  // The number itself when it is not negative; else 0 with an error line.
  static int64_t shown(int64_t number);

  NumberConfig::DigitNames config_;
  std::optional<int64_t> number_;
  std::vector<CreateArmatureExPtr> numberArr_;
  float padding_ = 0;
};
