// The settings record that most critters of the decoration library are built from. A
// critter keeps its record for its whole life and only reads it; each critter reads only
// the fields its class names. `flipX` and `flipx` are two separate keys: the classes that
// read the lower-case one ignore the other.
#pragma once

#include <string>

struct CritterRecord {
  // Behaviour selector: 1 starts the critter's behaviour (2 also for the jumping fish);
  // any other value leaves it unstarted.
  int moveType = 0;
  // Birth position in the owner node's space.
  float bornx = 0, borny = 0;
  // Logical scale.
  float preScale = 1;
  // Mirror switches under their two keys.
  bool flipX = false;
  bool flipx = false;
  // Destination of a walk, swim or flight.
  float destx = 0, desty = 0;
  // Step walkers: length of one step; swimmers and ants: design units per second.
  float moveSpeed = 0;
  // Step walkers: seconds one step takes.
  float laughInterval = 0;
  // Wait before the first appearance, in seconds.
  float delayTime = 0;
  // The bird's song movement.
  std::string singName;
  // Z-order under the owner's node, for the managers that add critters themselves.
  int zorder = 0;
};
