/*
 * Plays the sushi dish through the game driver, with touches followed by enough game time for each
 * to take effect. The steps build on each other: toPlating runs the fillings, the roll, the scene
 * change and the cuts in that order. Animations are waited out for fixed times, scene changes by
 * polling.
 */
#include "tests/support/SushiSteps.h"

#include "engine/director/Director.h"

namespace testsupport {

using engine::Vec2;

Vec2 SushiSteps::centre() {
  const engine::Size s = engine::Director::instance().winSize();
  return {s.width / 2, s.height / 2};
}

Vec2 SushiSteps::matPoint() { return centre() + Vec2{-50, -110}; }

Vec2 SushiSteps::matTapPoint() { return matPoint() + Vec2{100, -20}; }

Vec2 SushiSteps::landingPoint() { return centre() + Vec2{-100, -100}; }

Vec2 SushiSteps::at(const std::string& node) const {
  engine::NodePtr found = game_.find(node);
  return found ? Driver::centreOf(found) : Vec2{};
}

bool SushiSteps::enterFromStreet() {
  game_.boot();
  return game_.waitForScene("SelScene") && enterKitchen();
}

bool SushiSteps::enterKitchen() {
  engine::NodePtr sign = game_.find("shop_sushi");
  if (!sign) return false;
  // The sign's left part, clear of its keeper.
  const engine::Size size = sign->contentSize();
  // On a sign 200 wide this taps x = 30, at half its height.
  game_.tap(sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f}));
  // The loading scene must be seen first; the kitchen is then waited for with its own limit.
  if (!game_.stepUntil([&] { return game_.sceneName().starts_with("LoadingScene"); })) return false;
  return game_.waitForScene("SushiScene", 15);
}

void SushiSteps::dragSource(const std::string& source, Vec2 to) {
  game_.drag(at(source), to, 10);
  game_.step();
}

// The advance after each touch lets the mat take the next one; shortening it can lose a tap or a
// drag.
void SushiSteps::toFillings() {
  game_.advance(1.6f);
  dragSource("rice", matPoint());
  game_.tap(matTapPoint());
  game_.advance(0.3f);
  game_.tap(matTapPoint());
  game_.advance(0.7f);
  dragSource("nori", matPoint());
  game_.advance(0.3f);
}

void SushiSteps::tapFilling(const std::string& name) {
  game_.tap(at(name));
  game_.advance(0.5f);
}

void SushiSteps::roll() {
  game_.tap(matTapPoint());
  game_.advance(2.5f);
}

bool SushiSteps::onStage2() const {
  // The cutter may already be found while the transition still runs, so both conditions are
  // needed.
  return game_.find("cutter") != nullptr && !game_.director().isInTransition();
}

void SushiSteps::openToStage2() {
  game_.tap(at("handleArea"));
  game_.stepUntil([&] { return onStage2(); }, 5);
}

void SushiSteps::cutAll() {
  for (int cut = 0; cut < 5; ++cut) {
    game_.tap(at("knife"));
    game_.advance(0.8f);
  }
  game_.advance(1.5f);
}

void SushiSteps::dragPiece(int i, Vec2 to) {
  // Piece 3 is looked up as "pieceArea3"; the sixth has a name of its own.
  const Vec2 from = at(i == 6 ? "endPieceArea" : "pieceArea" + std::to_string(i));
  game_.drag(from, to, 10);
  game_.step();
}

Vec2 SushiSteps::platePoint() const { return at("platePicture"); }

void SushiSteps::toPlating(const std::vector<std::string>& fillings) {
  toFillings();
  for (const std::string& name : fillings) tapFilling(name);
  roll();
  openToStage2();
  cutAll();
}

}  // namespace testsupport
