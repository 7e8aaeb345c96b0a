// `art check` over a small generated tree: the first input byte picks one file of the tree,
// the rest replaces its bytes (one byte alone removes it). The checker reports in lines of
// "<path>: <what is wrong>" and never fails on what it reads; the file is then put back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/art/Check.h"
#include "tools/art/Contract.h"
#include "tools/art/Generate.h"

namespace {

namespace fs = std::filesystem;

// One of each kind of entry: a fixed picture, a digit atlas, an armature with a bone whose box
// the game reads, movements with events and one the game waits for, a particle file, a sound.
constexpr const char* kContract = R"({
  "pictures": [{"path": "pic/a.png", "size": [12, 8], "fixed": true},
               {"path": "pic/digits.png", "size": [20, 6], "cells": [10, 2, 6]}],
  "armatures": [{"file": "pic/duck/duck.ExportJson", "name": "duck", "sheets": ["duck0.plist"],
                 "bones": [{"name": "body", "box": [-8, 0, 16, 10]},
                           {"name": "head", "parent": "body", "box": [-4, 10, 8, 6], "read": true, "z": 1}],
                 "movements": [{"name": "idle", "frames": 4, "loop": true, "moves": ["head"]},
                               {"name": "quack", "frames": 3, "loop": false, "wait": true,
                                "events": [{"frame": 1, "name": "beak", "bone": "head"}]}]}],
  "particles": [{"path": "pic/fx/spark.plist", "texture": "spark.png", "duration": 0.2}],
  "sounds": [{"path": "snd/tick.ogg", "seconds": 0.05, "kind": "effect"}]
})";

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
}

struct Tree {
  art::Contract contract;
  fs::path root;
  std::vector<std::string> files;
  std::map<std::string, std::string> original;

  Tree() {
    std::string error;
    if (!art::parseContract(kContract, "fuzz.json", &contract, &error)) __builtin_trap();
    root = fs::temp_directory_path() / ("snack-fuzz-artcheck-" + std::to_string(getpid()));
    fs::remove_all(root);
    if (!art::generateTree(contract, root.string(), &error, nullptr, 1)) __builtin_trap();
    files = contract.allFiles();
    for (const std::string& f : files) original[f] = readAll(root / f);
    if (!art::checkTree(contract, root.string()).empty()) __builtin_trap();
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  if (size == 0) return 0;
  const std::string& file = tree.files[data[0] % tree.files.size()];
  const fs::path path = tree.root / file;
  if (size == 1)
    fs::remove(path);
  else
    writeAll(path, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  for (const std::string& line : art::checkTree(tree.contract, tree.root.string(), 1))
    if (line.find(": ") == std::string::npos || line.rfind(": ", 0) == 0) __builtin_trap();
  writeAll(path, tree.original[file]);
  return 0;
}
