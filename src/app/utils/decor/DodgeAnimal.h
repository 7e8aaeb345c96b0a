// A peek-a-boo animal: it idles hidden and, every hide time, peeks out, greets and hides
// again; a touch-down while it idles or peeks makes it take two pokes and a jump before it
// idles again. It never claims a touch, so touches go on to the nodes under it.
// Armature file: its owner registers the file of the record's armaName before making it
// (a picture path, decor::reregisterArmatureFile; the gallery's fox is
// "critters/game_peek_fox/game_peek_fox.ExportJson").
#pragma once

#include <memory>
#include <string>

#include "engine/action/Action.h"
#include "src/app/elements/CreateArmatureEx.h"

// The movements of a peek-a-boo animal.
struct DodgeRecord {
  std::string armaName;
  // The direction the art faces (any label the owner uses for directions).
  std::string default_dir;
  std::string standAnim;
  std::string moveAnim;
  std::string tanAnim;
  std::string sayhello;
  std::string duoAnim;
  std::string dian1Anim;
  std::string dian2Anim;
  std::string jumpAnim;
};

class DodgeAnimal : public CreateArmatureEx {
 public:
  static constexpr float DEFAULT_HIDETIME = 5;

  static std::shared_ptr<DodgeAnimal> create(const DodgeRecord& record,
                                             float hideTime = DEFAULT_HIDETIME);

  // The touch handler: on "began", unless poked, cancels the peek and pokes. Never claims.
  bool onTouch(const engine::TouchEvent& event);
  // Restarts the peek timer: doTantou after the hide time.
  void tantouTimer();
  void stopTantouTimer();
  // Turns to `dir`: mirrored unless it is the record's default direction.
  void setDir(const std::string& dir);
  void doStand();
  void doMove();
  void doTantou();
  void doDuobi();
  void doJump();
  void doSayHello();
  void doDian1();
  void doDian2();
  bool isJump() const;
  bool isDian1() const;
  bool isDian2() const;

  const std::string& dir() const { return dir_; }
  float hideTime() const { return hideTime_; }
  // True while a peek is pending.
  bool hasTantouTimer() const;

 private:
  DodgeAnimal(const DodgeRecord& record, float hideTime);

  DodgeRecord record_;
  float hideTime_;
  std::string dir_;
  std::weak_ptr<engine::Action> timer_;
};
