// Every gallery page at the three screen sizes, watched over half a minute: each exhibit (or,
// for a layer that carries several, each thing on it) stays on the screen and off every other
// exhibit's caption, no caption is hidden, and the page's background covers the whole screen.
// The launcher pages are checked with each of their exhibits launched. With SNACK_SCREENS_DIR
// set, a picture of each page and size is written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/armature/Armature.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ScreenCheck.h"

using testsupport::GameDriver;
using testsupport::Watched;

namespace {

constexpr float kWatchSeconds = 30;
constexpr float kSampleSeconds = 0.25f;
// Moments at which the frame is drawn and checked pixel by pixel.
const float kShotTimes[] = {1, 12, 30};
// A caption's box is mostly transparent around its letters: this share of it must show.
constexpr float kCaptionShown = 0.05f;
// Boxes may touch by this much (rounding of text and bone boxes).
constexpr float kSlack = 1;

const std::string kCaptionPrefix = "caption ";
// The share of a figure hanging from above the top edge that must lie on the screen.
constexpr float kHangingShown = 0.8f;
// The bone of the hanging ball's string.
const std::string kHangingString = "Layer33";

// One thing an exhibit shows: the exhibit itself, or one node on a layer exhibit.
struct Piece {
  std::string label;
  std::string exhibit;
  engine::Node* node = nullptr;
  // The share of its box that must lie on the screen (less for what crosses the screen).
  float minOnScreen = 1.0f;
  // Whether it may pass over other captions (it flies over the whole screen by its own rules;
  // the captions are drawn over it, which the pixel check sees).
  bool roams = false;
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A plain layer that only carries other things (zero-sized or the screen's size).
bool carrier(engine::Node& node, engine::Size screen) {
  if (typeid(node) != typeid(engine::Node) || node.children().empty()) return false;
  const engine::Size s = node.contentSize();
  return (s.width == 0 && s.height == 0) ||
         (std::abs(s.width - screen.width) < 1 && std::abs(s.height - screen.height) < 1);
}

// What the page's exhibits show now. Clouds and ribbons cross the screen by their own rules,
// entering at one edge and leaving at another, and need only show in part; the ribbons and the
// roaming butterfly and dragonfly fly over the whole screen, and so may pass over captions.
std::vector<Piece> piecesOf(GalleryPage& page, engine::Size screen) {
  std::vector<Piece> pieces;
  // A launched screen lies over the whole page by its own rules (its launchers under it).
  if (const engine::NodePtr& launched = page.launched())
    pieces.push_back({launched->name(), launched->name(), launched.get(), 0.0f, true});
  const std::vector<engine::NodePtr>& exhibits = page.exhibits();
  for (const engine::NodePtr& exhibit : exhibits) {
    if (!exhibit->isVisible()) continue;
    const std::string& name = exhibit->name();
    const bool crossing = startsWith(name, "FloatingCloud") || startsWith(name, "Ribbon");
    const bool roams = startsWith(name, "Ribbon") || name == "Butterfly" || name == "Dragonfly";
    // Qq hangs from just above the top edge by its own rules: the top of its string may be cut.
    const float share = crossing ? 0.0f : name == "Qq" ? kHangingShown : 1.0f;
    if (carrier(*exhibit, screen)) {
      int index = 0;
      for (const engine::NodePtr& child : exhibit->children()) {
        ++index;
        if (!child->isVisible()) continue;
        const std::string label =
            name + " " + (child->name().empty() ? std::to_string(index) : child->name());
        pieces.push_back({label, name, child.get(), share, roams});
      }
    } else {
      pieces.push_back({name, name, exhibit.get(), share, roams});
    }
    // Of a hanging figure only the string it hangs by may be cut by the top edge: each other
    // part must show whole.
    auto* figure = dynamic_cast<CreateArmatureEx*>(exhibit.get());
    if (engine::Armature* hanging = figure ? figure->armature() : nullptr; hanging && name == "Qq")
      for (const auto& bone : hanging->bones())
        if (bone->name() != kHangingString && bone->displayIndex() >= 0)
          pieces.push_back({name + " " + bone->name(), name, &bone->displaySprite(), 1.0f, false});
  }
  return pieces;
}

// The page's captions by their text (the page's own title among them).
std::map<std::string, engine::Node*> captionsOf(GalleryPage& page) {
  std::map<std::string, engine::Node*> captions;
  for (const engine::NodePtr& child : page.children())
    if (child->name().rfind(kCaptionPrefix, 0) == 0)
      captions[child->name().substr(kCaptionPrefix.size())] = child.get();
  return captions;
}

bool inside(const engine::Rect& box, const engine::Rect& screen, float share) {
  if (share <= 0) return true;
  const float w = std::min(box.maxX(), screen.maxX()) - std::max(box.minX(), screen.minX());
  const float h = std::min(box.maxY(), screen.maxY()) - std::max(box.minY(), screen.minY());
  const double area = double(box.size.width) * box.size.height;
  if (area <= 0) return true;
  const double on = w > 0 && h > 0 ? double(w) * h : 0;
  // A sliver of rounding at an edge does not count.
  const engine::Rect grown{screen.minX() - kSlack, screen.minY() - kSlack,
                           screen.size.width + 2 * kSlack, screen.size.height + 2 * kSlack};
  const bool whole = box.minX() >= grown.minX() && box.maxX() <= grown.maxX() &&
                     box.minY() >= grown.minY() && box.maxY() <= grown.maxY();
  return share >= 1 ? whole : on / area + 1e-4 >= share;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > kSlack &&
         std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > kSlack;
}

std::string boxText(const engine::Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", r.minX(), r.minY(), r.maxX(),
                r.maxY());
  return text;
}

// Checks the frame as it is now; faults go to `faults` once per kind and piece.
void checkFrame(GalleryPage& page, engine::Size screenSize, double now,
                std::map<std::string, std::string>& faults) {
  const engine::Rect screen{0, 0, screenSize.width, screenSize.height};
  const auto captions = captionsOf(page);
  for (const Piece& piece : piecesOf(page, screenSize)) {
    const engine::Rect box = piece.node->cascadeBoundingBoxWorld();
    if (box.size.width <= 0 || box.size.height <= 0) continue;
    if (!inside(box, screen, piece.minOnScreen))
      faults.emplace(piece.label + " off", piece.label + " at " + boxText(box) +
                                               " leaves the screen at " + std::to_string(now) +
                                               " s");
    if (piece.roams) continue;
    for (const auto& [text, caption] : captions) {
      if (overlaps(box, caption->cascadeBoundingBoxWorld()))
        faults.emplace(piece.label + " on " + text, piece.label + " at " + boxText(box) +
                                                        " covers the caption \"" + text + "\" at " +
                                                        std::to_string(now) + " s");
    }
  }
}

// Draws the frame and checks it pixel by pixel: no clear colour, every exhibit showing and on
// the screen, every caption showing.
void checkPixels(GalleryPage& page, engine::Size screenSize, const std::string& shotName,
                 std::map<std::string, std::string>& faults) {
  std::vector<Watched> watched;
  for (const Piece& piece : piecesOf(page, screenSize)) {
    const engine::Rect box = piece.node->cascadeBoundingBoxWorld();
    if (box.size.width <= 0 || box.size.height <= 0) continue;
    watched.push_back({piece.label, piece.node, 0.0f, piece.minOnScreen});
  }
  for (const auto& [text, caption] : captionsOf(page))
    watched.push_back({"caption \"" + text + "\"", caption, kCaptionShown, 1.0f});
  const testsupport::ScreenCheck check = testsupport::checkScreen(watched, shotName);
  for (const std::string& fault : check.faults) faults.emplace(shotName + ": " + fault, fault);
}

struct PageCase {
  std::string page;
  // Launcher captions to tap one after another (each checked while it shows); none: the page.
  std::vector<std::string> launch;
};

const std::vector<PageCase>& pageCases() {
  static const std::vector<PageCase> cases = {
      {"GalleryCritters", {}},
      {"GalleryWalkers", {}},
      {"GalleryCreatures", {}},
      {"GalleryWidgets", {}},
      {"GalleryDialogs", {"EndGameTip", "CybTip", "Button", "HomeBtnExit"}},
      {"GalleryResults", {"RecomView", "CommonWin", "CommonFaile"}},
  };
  return cases;
}

// One page at one screen size.
struct PageOnScreen {
  PageCase pageCase;
  testsupport::ScreenSize size;
};

void PrintTo(const PageOnScreen& c, std::ostream* os) {
  *os << c.pageCase.page << " at " << c.size.name;
}

std::vector<PageOnScreen> pagesOnScreens() {
  std::vector<PageOnScreen> all;
  for (const PageCase& pageCase : pageCases())
    for (const testsupport::ScreenSize& size : testsupport::screenSizes())
      all.push_back({pageCase, size});
  return all;
}

class GalleryOnEveryScreen : public ::testing::TestWithParam<PageOnScreen> {};

TEST_P(GalleryOnEveryScreen, ExhibitsStayOnScreenAndOffOtherCaptions) {
  const auto& [pageCase, size] = GetParam();
  registerGalleryScenes();
  GameDriver::Options options;
  options.firstScene = pageCase.page;
  options.frameSize = size.frame;
  GameDriver game(options);
  game.boot();
  ASSERT_TRUE(game.waitForScene(pageCase.page)) << game.sceneName();
  auto page = std::dynamic_pointer_cast<GalleryPage>(game.scene());
  ASSERT_TRUE(page);
  const engine::Size screen = game.director().winSize();

  std::map<std::string, std::string> faults;
  const auto watch = [&](const std::string& shotPrefix) {
    const double start = game.director().totalTime();
    size_t shot = 0;
    for (float t = 0; t <= kWatchSeconds; t += kSampleSeconds) {
      const double now = game.director().totalTime() - start;
      checkFrame(*page, screen, now, faults);
      if (shot < std::size(kShotTimes) && now + 1e-6 >= kShotTimes[shot]) {
        checkPixels(
            *page, screen,
            shotPrefix + "-" + size.name + "-" + std::to_string(int(kShotTimes[shot])) + "s",
            faults);
        ++shot;
      }
      game.advance(kSampleSeconds);
    }
  };
  if (pageCase.launch.empty()) watch(pageCase.page);
  for (const std::string& name : pageCase.launch) {
    SCOPED_TRACE(name);
    engine::NodePtr launcher = page->childByName("launch " + name);
    ASSERT_TRUE(launcher);
    game.tapButton(launcher);
    game.step();
    ASSERT_TRUE(page->launched());
    // The cross-promotion view orders itself over its parent: it lies over the page's
    // launchers, not under them.
    if (name == "RecomView") {
      EXPECT_GT(page->launched()->localZOrder(), launcher->localZOrder()) << name;
    }
    watch(pageCase.page + "-" + name);
  }
  std::string text;
  for (const auto& [key, fault] : faults) text += fault + "\n";
  EXPECT_TRUE(faults.empty()) << text;
}

INSTANTIATE_TEST_SUITE_P(Pages, GalleryOnEveryScreen, ::testing::ValuesIn(pagesOnScreens()),
                         [](const ::testing::TestParamInfo<PageOnScreen>& info) {
                           return info.param.pageCase.page + "_" + info.param.size.name;
                         });

}  // namespace
