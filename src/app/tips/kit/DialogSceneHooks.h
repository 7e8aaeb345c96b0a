// The hooks that the kit's dialogs, tips and confirming home button call on the scene
// running at the moment of the call (the tap, or the end of a tip's sequence), not on the
// scene that made them. A host scene offers the hooks of the dialogs it shows, one small
// interface each (or all of them through DialogSceneHooks); the kit reaches it with
// snack::callScene, so a scene that does not offer the hook called gets one error line and
// nothing happens. None gives a result back.
#pragma once

namespace hook {

// The tip's ready/GO sequence ended.
struct StartGame {
  virtual ~StartGame() = default;
  virtual void startGame() = 0;
};
// The player goes back home.
struct BackHome {
  virtual ~BackHome() = default;
  virtual void backHome() = 0;
};
// The player plays the failed level again.
struct Again {
  virtual ~Again() = default;
  virtual void again() = 0;
};
// The player declines to go on.
struct CancelGoon {
  virtual ~CancelGoon() = default;
  virtual void cancelGoon() = 0;
};
// The player goes on to the next level.
struct EnterNext {
  virtual ~EnterNext() = default;
  virtual void enterNext() = 0;
};
// The player enters the store of that index.
struct EnterStore {
  virtual ~EnterStore() = default;
  virtual void enterStore(int index) = 0;
};
// A confirmation panel opened over the scene.
struct AllPause {
  virtual ~AllPause() = default;
  virtual void allPause() = 0;
};
// The confirmation panel closed.
struct AllResume {
  virtual ~AllResume() = default;
  virtual void allResume() = 0;
};

}  // namespace hook

// Every hook, for a host scene that shows every dialog.
class DialogSceneHooks : public hook::StartGame,
                         public hook::BackHome,
                         public hook::Again,
                         public hook::CancelGoon,
                         public hook::EnterNext,
                         public hook::EnterStore,
                         public hook::AllPause,
                         public hook::AllResume {};
