// The steps of the kitchen objects. Each object owns one armature and plays its movements
// in a fixed order, one step at a time, as messages arrive (from touches, from other objects
// or from the end of its own movements).
//
// A step list is an ordered list of ActionStep with a current index `num` that starts at 1,
// only grows and is never reset; it may run one past the end, and the list is then
// finished. The rule by which a message advances a list:
//   1. past the end, the message is dropped;
//   2. when the current step's condition equals the message (or is "ALL", for the objects
//      that accept it), the object's step handler runs for the current step; as a rule it
//      plays the step's movement and moves the index on by one (`advance`);
//   3. otherwise the message is dropped. Messages are never queued and never skip a step.
// The handler looks at the step's condition, not at the message, to decide what to do; so
// under "ALL" the message itself picks the action.
//
//   StepList steps(CookConfig::CutFoodAction.at("carrot"));
//   if (const ActionStep* step = steps.take(msg)) { armature->play(step->action); steps.advance();
//   }
#pragma once

#include <string>
#include <vector>

// One step of a kitchen object.
struct ActionStep {
  // The movement of the object's armature played when the step is taken.
  std::string action;
  // The message word that takes the step ("ALL": any message, where the object allows it).
  std::string condition;
};

class StepList {
 public:
  // The condition that takes any message, for the lists built with `acceptAll`.
  static constexpr const char* kAll = "ALL";

  StepList() = default;
  explicit StepList(std::vector<ActionStep> steps, bool acceptAll = false)
      : steps_(std::move(steps)), acceptAll_(acceptAll) {}

  // The current step when `msg` takes it, else null (the message is dropped).
  const ActionStep* take(const std::string& msg) const;
  // The current step, or null when the list is finished.
  const ActionStep* current() const;
  // Moves the index on by one (at most one past the end).
  void advance();
  // Moves the index to `value` (held to one past the end) for handlers that jump ahead;
  // the index never goes back, so a lower value changes nothing.
  void setNum(int value);
  bool finished() const { return num_ > int(steps_.size()); }
  // The current index, from 1.
  int num() const { return num_; }
  const std::vector<ActionStep>& steps() const { return steps_; }

 private:
  std::vector<ActionStep> steps_;
  bool acceptAll_ = false;
  int num_ = 1;
};
