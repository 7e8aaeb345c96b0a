// The common form of the kit's seven popup dialogs: a full-screen black layer at alpha 50,
// hidden at construction, that takes no touches itself (what lies below stays touchable);
// a panel picture at the screen centre carrying the pictures, buttons and digit labels.
//
// A button is a picture with a caption picture centred on it, tapped by lifting the finger
// inside it; while the dialog is hidden it takes no taps. Positions on the panel are in
// the panel's own coordinates from its lower-left corner.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"

class PopupDialog : public engine::ColorLayer {
 public:
  // The digit atlas of the labels, language-resolved when a label is made (after start-up
  // has set the language), not when the program loads.
  static std::string digitAtlasPath();

  // The panel and its size (the picture's size times SCALE_FACTOR).
  const zq::PictureNodePtr& panel() const { return panel_; }
  float pw() const;
  float ph() const;
  // The digit labels shown now.
  const std::vector<engine::AtlasLabelPtr>& labels() const { return labels_; }

 protected:
  PopupDialog();
  // Puts the panel picture at the screen centre.
  void initPanel(const std::string& path);
  // A picture on the panel.
  zq::PictureNodePtr addPicture(const std::string& path, float x, float y, float scale = 1);
  // A button named `name` on the panel, with the caption picture centred on it (none for
  // ""), whose tap (a lift inside it) calls `tap` on this dialog while it lives; its touch
  // is on.
  template <class Dialog>
  zq::PictureNodePtr addButton(const std::string& name, const std::string& path, float x, float y,
                               const std::string& caption, void (Dialog::*tap)()) {
    std::weak_ptr<Dialog> weak = weakSelf<Dialog>();
    return makeButton(name, path, x, y, caption, [weak, tap] {
      if (auto dialog = weak.lock()) ((*dialog).*tap)();
    });
  }
  // A digit label of the number on the panel, kept among labels() until clearLabels.
  engine::AtlasLabelPtr addLabel(long long number, float x, float y, float scale);
  void clearLabels();
  // Pop-in: the panel from scale 0.3 to `peak` in 0.25 s and to 1 in 0.1 s.
  void popIn(float peak);
  // The press reaction: a forever pulse on the button and the button sound; then the
  // buttons listed go off.
  static void pressReaction(const engine::NodePtr& button,
                            std::initializer_list<engine::NodePtr> off = {});
  // The press reaction on the panel's button of that name, which goes off; then the
  // running scene's backHome.
  void pressAndGoHome(const std::string& button);
  // The open sound.
  static void playOpenSound();
  // A call after `seconds`, as an action of the dialog layer (stopping the dialog's actions
  // or removing it cancels it).
  void later(float seconds, std::function<void()> call);

 private:
  zq::PictureNodePtr makeButton(const std::string& name, const std::string& path, float x, float y,
                                const std::string& caption, std::function<void()> tap);

  zq::PictureNodePtr panel_;
  std::vector<engine::AtlasLabelPtr> labels_;
};

// Makes a dialog: constructed, then built (its buttons hold it weakly, so building needs
// the shared handle). A dialog class befriends it.
template <class Dialog>
std::shared_ptr<Dialog> makeDialog() {
  std::shared_ptr<Dialog> dialog(new Dialog());
  dialog->build();
  return dialog;
}
