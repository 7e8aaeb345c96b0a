/*
 * Supplies the parts from which the dialogs are put together: a dimmed full-screen layer, one
 * panel, and the pictures, buttons and labels hung on it. A dialog calls initPanel first, since
 * the other builders add to panel_ and its size gives the positions. Taps run through the closure
 * that makeButton installs, and pressAndGoHome is the shared way out to the running scene.
 */
#include "src/app/tips/kit/PopupDialog.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/tips/kit/DialogSceneHooks.h"

namespace {

constexpr int kDigitWidth = 49;
constexpr int kDigitHeight = 75;

}  // namespace

std::string PopupDialog::digitAtlasPath() { return zq::getPicPath("tips/lumaq_ui_7.png"); }

PopupDialog::PopupDialog() {
  setColor({0, 0, 0});
  setOpacity(50);
  // initPanel halves this size to centre the panel, so it must be set before a dialog is built.
  setContentSize(engine::Director::instance().winSize());
  setVisible(false);
}

float PopupDialog::pw() const { return panel_ ? panel_->contentSize().width : 0; }
float PopupDialog::ph() const { return panel_ ? panel_->contentSize().height : 0; }

void PopupDialog::initPanel(const std::string& path) {
  const engine::Size size = contentSize();
  panel_ = zq::sprite(path, size.width / 2, size.height / 2);
  addChild(panel_);
}

zq::PictureNodePtr PopupDialog::addPicture(const std::string& path, float x, float y, float scale) {
  zq::PictureNodePtr picture = zq::sprite(path, x, y);
  picture->setScale(scale);
  panel_->addChild(picture);
  return picture;
}

zq::PictureNodePtr PopupDialog::makeButton(const std::string& name, const std::string& path,
                                           float x, float y, const std::string& caption,
                                           std::function<void()> tap) {
  zq::PictureNodePtr button = addPicture(path, x, y);
  button->setName(name);
  const engine::Size size = button->contentSize();
  if (!caption.empty()) button->addChild(zq::sprite(caption, size.width / 2, size.height / 2));
  zq::touchEvent1(button, [tap = std::move(tap)](const engine::TouchEvent&) { tap(); });
  return button;
}

engine::AtlasLabelPtr PopupDialog::addLabel(long long number, float x, float y, float scale) {
  auto label = engine::AtlasLabel::create(std::to_string(number), digitAtlasPath(), kDigitWidth,
                                          kDigitHeight, '0');
  label->setPosition(x, y);
  label->setScale(scale);
  panel_->addChild(label);
  labels_.push_back(label);
  return label;
}

void PopupDialog::clearLabels() {
  // The panel holds each label too, so emptying the list alone would leave the old digits on
  // screen.
  for (const auto& label : labels_) label->removeFromParent();
  labels_.clear();
}

void PopupDialog::popIn(float peak) {
  // The start scale is set outright, so a panel resting at 1 from an earlier showing starts small
  // again; with peak 1.2 it runs 0.3, 1.2, 1.
  panel_->setScale(0.3f);
  panel_->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.25f, peak), engine::ScaleTo::create(0.1f, 1)}));
}

void PopupDialog::pressReaction(const engine::NodePtr& button,
                                std::initializer_list<engine::NodePtr> off) {
  zq::btnShowAction1(button);
  zq::playBtnSound();
  for (const auto& node : off) node->setTouchEnabled(false);
}

void PopupDialog::pressAndGoHome(const std::string& button) {
  engine::NodePtr pressed = panel_->childByName(button);
  // The name must be one given to addButton. Touch goes off before the scene is called, so a
  // second tap cannot ask to go home again.
  pressReaction(pressed, {pressed});
  snack::callScene<hook::BackHome>(this, [](hook::BackHome& scene) { scene.backHome(); });
}

void PopupDialog::playOpenSound() { zq::playSound("common/view_open.ogg"); }

void PopupDialog::later(float seconds, std::function<void()> call) {
  scheduleOnce(std::move(call), seconds);
}
