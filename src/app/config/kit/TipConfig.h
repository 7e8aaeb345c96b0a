// The how-to-play tips' data: each kind's settings record (panel and start button
// pictures) and its extra pictures, and the finger armature's file, which a host scene
// that shows CybTip lists among its armature files. Built on first use.
#pragma once

#include <string>

namespace TipConfig {

// A tip's settings record: the panel picture and the start button picture.
struct TipSettings {
  std::string bgname;
  std::string startName;
};

struct CybSprite {
  std::string coinSprite;
  std::string cupSprite;
  std::string finger;  // the finger armature's name
};
struct CybTable {
  TipSettings cybBase;
  CybSprite cybSprite;
};

struct CzqSprite {
  std::string czqFinger;
  std::string name;  // data no tip reads
  std::string play;  // data no tip reads
};
struct CzqTable {
  TipSettings czqBase;
  CzqSprite czqSprite;
};

struct DqqSprite {
  std::string dqqFinger;
};
struct DqqTable {
  TipSettings dqqBase;
  DqqSprite dqqSprite;
};

struct DqxSprite {
  std::string dqxFinger;  // data no tip reads
  std::string dqxFinger2;
};
struct DqxTable {
  TipSettings dqxBase;
  DqxSprite dqxSprite;
};

// The finger armature's file (a picture path).
const std::string& boneList();
const CybTable& cybConfig();
const CzqTable& czqConfig();
const DqqTable& dqqConfig();
const DqxTable& dqxConfig();

}  // namespace TipConfig
