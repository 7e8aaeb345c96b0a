// The leave-confirmation dialog: while it is shown the running scene node is paused (its
// own actions, timers and listeners; its children, this dialog among them, go on). Yes
// resumes the scene and goes to the street; no resumes it and hides the dialog.
#pragma once

#include <memory>

#include "src/app/tips/kit/PopupDialog.h"

class ExitTip : public PopupDialog {
 public:
  static std::shared_ptr<ExitTip> create();
  // Open sound; shown; both buttons on; the running scene paused.
  void showView();
  void clickyes();
  void clickno();

 private:
  template <class Dialog>
  friend std::shared_ptr<Dialog> makeDialog();
  ExitTip() = default;
  void build();
  // Both buttons off, the button sound, the running scene resumed.
  void answer();
};
