// The art contract: every picture, armature, particle file and sound the game opens, read from
// the JSON data files under art/contract/ (one file per scene or library).
//
// A contract file holds four lists:
//   "pictures":  {"path", "size": [w, h] in pixels, "fixed": the size is required,
//                 "cells": [count, cellWidth, cellHeight] for a digit atlas laid out left to right,
//                 and how its placeholder looks (below)}
//   "armatures": {"file", "name", "sheets": sprite-sheet plists beside the file,
//                 "bones": {"name", "parent", "box": [left, bottom, w, h] of the display in
//                           armature space at the setup pose, "z", "read": the game reads its
//                           display box, "extra": only there to make the figure look like one,
//                           and how its placeholder display looks (below)},
//                 "movements" in file order: {"name", "frames", "speed", "loop",
//                           "wait": the game waits for its completion,
//                           "events": [{"frame", "name", "bone"}], "moves": the bones that move,
//                           "caption": plain words for what it does, "appear": the moving bones
//                           grow in from nothing (placeholder only)}}
//   "particles": {"path", "texture": file name beside the plist, "duration" in seconds}
//   "sounds":    {"path", "seconds", "kind": "music" or "effect"}
// A placeholder's look, all optional: "caption" (plain words for what it is, printed large),
// "colour" ("#rrggbb", the fill), "shape" ("box" or "round": an ellipse filling the box),
// "alpha" (the fill's opacity, 0.05 to 1) and "mirrored" (true for what the game always shows
// flipped left to right: its words are painted mirrored to read right). Real art ignores them.
// Paths are relative to the resource root ("phone_en_pic/...", "music_en/...").
// Every number is checked against its range before it is converted: sides and box values up
// to the engine's largest picture side, frames 2 to 36000, speeds above 0 up to 100, sound
// lengths above 0 and particle durations from -1 ("for ever"), both up to 600 seconds; sizes,
// counts, frames and depths are whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace art {

// How a placeholder picture or display is painted.
struct Look {
  std::string caption;  // empty: the file name stands in
  bool hasColour = false;
  uint8_t red = 0, green = 0, blue = 0;
  bool round = false;
  float alpha = 1;
  // The game always shows it flipped left to right: its words are painted mirrored so that
  // they read the right way round on the screen.
  bool mirrored = false;
};

// The longest caption, in characters.
constexpr size_t kMaxCaptionLength = 32;

struct Picture {
  std::string path;
  int width = 0;
  int height = 0;
  bool fixedSize = false;
  int cells = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  Look look;
};

struct Bone {
  std::string name;
  std::string parent;
  float left = 0, bottom = 0, width = 0, height = 0;
  int z = 0;
  bool read = false;
  bool extra = false;
  Look look;
};

struct FrameEvent {
  int frame = 0;
  std::string name;
  std::string bone;
};

struct Movement {
  std::string name;
  int frames = 0;
  float speed = 1;
  bool loop = false;
  bool wait = false;
  // The moving bones grow in from nothing over the movement (water poured into a pot); the
  // first movement's first key is also the look before anything plays.
  bool appear = false;
  std::vector<FrameEvent> events;
  std::vector<std::string> moves;
  std::string caption;  // empty: derived from the name
};

struct Armature {
  std::string file;
  std::string name;
  std::vector<std::string> sheets;
  std::vector<Bone> bones;
  std::vector<Movement> movements;

  // The bone with this name, or null.
  const Bone* findBone(std::string_view boneName) const;
  // The folder of the armature file (with a trailing '/'), relative to the resource root.
  std::string folder() const;
};

struct Particle {
  std::string path;
  std::string texture;
  float duration = 1;
};

struct Sound {
  std::string path;
  float seconds = 0;
  bool music = false;
};

struct Contract {
  std::vector<Picture> pictures;
  std::vector<Armature> armatures;
  std::vector<Particle> particles;
  std::vector<Sound> sounds;

  // Every file path the contract names (pictures, armature files, sheets, particles, sounds).
  std::vector<std::string> allFiles() const;
};

// Adds the entries of one contract file's text to `contract`; false with a one-line reason
// (prefixed with `sourceName`) when the text is not a well-formed contract.
bool parseContract(std::string_view text, std::string_view sourceName, Contract* contract,
                   std::string* error);

// Reads every *.json file of `dir` in name order; false with a reason on the first bad file,
// a duplicated path or armature name.
bool loadContractDir(const std::string& dir, Contract* contract, std::string* error);

// The contract folder of this source tree (art/contract).
std::string defaultContractDir();

}  // namespace art
