// What a child sees on the title (and the logo and plain title pages the scene manager can
// show), the loading scene and the street at each screen size: the backgrounds cover the whole
// screen, and the start button, the characters, the shops, their keepers, the arrows, the home
// button and a served customer at its table lie on the screen, not hidden under what is drawn
// over them. The street is looked at where it comes to rest on a fresh visit, dragged, scrolled
// to its right end, and where it comes to rest when a dish is handed back (the view then follows
// the seat of the customer who eats it).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/LoadingScene.h"
#include "src/app/scenes/MainScene.h"
#include "src/app/scenes/SelScene.h"
#include "src/app/scenes/StartScene.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/StreetPlay.h"

namespace {

using testsupport::GameDriver;
using testsupport::ScreenSize;
using testsupport::Watched;

engine::Size screen() { return engine::Director::instance().winSize(); }

SelScene& street(GameDriver& game) { return dynamic_cast<SelScene&>(*game.scene()); }

engine::Node* shop(GameDriver& game, const std::string& key) {
  return game.find("shop_" + key).get();
}

engine::Node* keeper(GameDriver& game, const std::string& key) {
  for (const SelScene::Keeper& k : street(game).bgBone)
    if (k.animalName == key) return k.bone.get();
  return nullptr;
}

// The named shops, each with its keeper. On the narrow screen the dumpling shop lies past the
// right edge of the street's first screen, and shows once the street is dragged.
void addShops(GameDriver& game, std::vector<Watched>& w, std::initializer_list<const char*> keys) {
  static const std::map<std::string, std::string> names = {
      {"fry", "stir-fry"}, {"sushi", "sushi"}, {"noodle", "noodle"}, {"dumpling", "dumpling"}};
  for (const char* key : keys) {
    // A keeper stands in front of its sign's corner.
    w.push_back({names.at(key) + " shop", shop(game, key), 0.5f});
    w.push_back({names.at(key) + " keeper", keeper(game, key), 0.5f});
  }
}

bool narrow() { return screen().width < 1000; }

// Boots at the size on the street, fresh visit, the intro voice played.
bool freshStreet(GameDriver& game) {
  game.boot();
  if (!game.waitForScene("SelScene")) return false;
  game.advance(1.5f);
  return true;
}

// A dish handed back to the street as a kitchen hands it; the clock second of the boot decides
// the seat of the customer who eats it, and so where the street comes to rest. The case names
// the table it looks at: a seat at another table means the clock second no longer gives it.
std::function<bool(GameDriver&)> servedAt(int firstSeat) {
  return [firstSeat](GameDriver& game) {
    if (!freshStreet(game)) return false;
    SceneMgr->enterScene("SelScene", {"sushi"}, "FADEDOWN", 1);
    if (!game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); })) return false;
    if (!game.waitForScene("SelScene", 15)) return false;
    game.advance(0.5f);
    const int seat = street(game).customer->eatDeskNum;
    EXPECT_TRUE(seat == firstSeat || seat == firstSeat + 1)
        << "served at seat " << seat << ", not at the table of seats " << firstSeat << " and "
        << firstSeat + 1 << ": choose another clock second for this case";
    return true;
  };
}

// The street's watched objects when a dish was handed back: the home button, the arrows that
// show, and the customer eating at its table, its seat, the table and the plate.
std::vector<Watched> servedView(GameDriver& game) {
  SelScene& s = street(game);
  std::vector<Watched> w = {{"home button", s.homeBtn.get()}};
  if (s.leftArrow->isVisible()) w.push_back({"left arrow", s.leftArrow.get()});
  if (s.rightArrow->isVisible()) w.push_back({"right arrow", s.rightArrow.get()});
  customer& crowd = *s.customer;
  customer::Animal* eater = testsupport::servedCustomer(crowd);
  if (!eater) {
    w.push_back({"the served customer", nullptr});
    return w;
  }
  const std::string seat = " at seat " + std::to_string(eater->desknum);
  // The customer sits behind the table and on its seat, so the seat shows only round it.
  w.push_back({eater->label + seat, eater->body.get(), 0.3f});
  w.push_back({"seat" + seat, testsupport::seatNode(crowd, eater->desknum).get(), 0.15f});
  w.push_back({"table" + seat, testsupport::tableNode(crowd, eater->desknum).get()});
  w.push_back({"plate" + seat, eater->deskfood.lock().get()});
  return w;
}

// The customers walking or standing about: they pass in front of the tables and shops (their
// depths put them there), so a check of where things are laid out leaves them out.
void hideWalkers(GameDriver& game) {
  for (auto& a : street(game).customer->animals)
    if (a->outTableFlag) a->body->setVisible(false);
}

struct ScreenCase {
  const char* name;
  GameDriver::Options options;
  // Brings the game to what is looked at; false when it did not get there.
  std::function<bool(GameDriver&)> reach;
  std::function<std::vector<Watched>(GameDriver&)> watched;
};

GameDriver::Options startAt(const char* scene, int64_t clock = 1000) {
  GameDriver::Options o;
  o.firstScene = scene;
  o.clockSeconds = clock;
  return o;
}

std::vector<ScreenCase> screenCases() {
  return {
      {"title", startAt("StartScene"),
       [](GameDriver& game) {
         game.boot();
         if (!game.waitForScene("StartScene")) return false;
         game.advance(2);  // the sign, the title text and the start button have come in
         return true;
       },
       [](GameDriver& game) {
         auto& title = dynamic_cast<StartScene&>(*game.scene());
         std::vector<Watched> w = {{"start", title.btn.get()},
                                   {"sign", title.cookSign.get()},
                                   {"title text", title.cookText.get()}};
         const char* names[] = {"mascot", "second friend", "third friend", "fourth friend"};
         for (size_t i = 0; i < 4; ++i)
           w.push_back({names[i], i < title.bgBone.size() ? title.bgBone[i].get() : nullptr});
         return w;
       }},
      {"logo", startAt("LogoScene"),
       [](GameDriver& game) {
         game.boot();
         return game.stepUntil([&] { return game.sceneName().starts_with("LogoScene"); }) &&
                game.stepUntil([] { return !engine::Director::instance().isInTransition(); });
       },
       [](GameDriver&) { return std::vector<Watched>{}; }},
      {"plain_title", startAt("MainScene"),
       [](GameDriver& game) {
         game.boot();
         if (!game.waitForScene("MainScene")) return false;
         game.advance(1);
         return true;
       },
       [](GameDriver& game) {
         auto& title = dynamic_cast<MainScene&>(*game.scene());
         std::vector<Watched> w = {{"start", title.btn.get()}};
         // The page adds its background, then the sign that carries the title text.
         const auto& pictures = title.children();
         if (pictures.size() > 1) {
           w.push_back({"sign", pictures[1].get()});
           w.push_back({"title text", pictures[1]->children().back().get()});
         }
         return w;
       }},
      {"loading", startAt("StartScene"),
       [](GameDriver& game) {
         game.boot();
         if (!game.waitForScene("StartScene")) return false;
         game.advance(2);
         game.tap(dynamic_cast<StartScene&>(*game.scene()).btn);
         if (!game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); }))
           return false;
         game.advance(1);
         return true;
       },
       [](GameDriver& game) {
         auto& loading = dynamic_cast<LoadingScene&>(*game.scene());
         std::vector<Watched> w = {{"loading animation", loading.armature.get()}};
         for (const engine::NodePtr& dot : loading.loadingTable) w.push_back({"dot", dot.get()});
         return w;
       }},
      {"street", startAt("SelScene"), freshStreet,
       [](GameDriver& game) {
         SelScene& s = street(game);
         std::vector<Watched> w = {{"home button", s.homeBtn.get()},
                                   {"right arrow", s.rightArrow.get()}};
         addShops(game, w, {"fry", "sushi", "noodle"});
         if (!narrow()) addShops(game, w, {"dumpling"});
         return w;
       }},
      {"street_dragged", startAt("SelScene"),
       [](GameDriver& game) {
         if (!freshStreet(game)) return false;
         // A drag on the sky, clear of the signs, keepers and buttons: the street moves left.
         const engine::Vec2 from{screen().width * 0.6f, 610};
         game.drag(from, from - engine::Vec2{300, 0}, 10);
         game.advance(0.2f);
         return street(game).topNode->position().x < -250;
       },
       [](GameDriver& game) {
         SelScene& s = street(game);
         std::vector<Watched> w = {{"home button", s.homeBtn.get()},
                                   {"left arrow", s.leftArrow.get()},
                                   {"right arrow", s.rightArrow.get()}};
         addShops(game, w, {"noodle", "dumpling"});
         return w;
       }},
      {"street_right_end", startAt("SelScene"),
       [](GameDriver& game) {
         if (!freshStreet(game)) return false;
         SelScene& s = street(game);
         game.tap(s.rightArrow);
         game.advance(s.rightLimit / SelScene::screemSpeed + 0.2f);
         return s.topNode->position().x == -s.rightLimit;
       },
       [](GameDriver& game) {
         SelScene& s = street(game);
         customer& crowd = *s.customer;
         // The right-hand tables, with the seats on both sides of each.
         return std::vector<Watched>{{"home button", s.homeBtn.get()},
                                     {"left arrow", s.leftArrow.get()},
                                     {"upper right table", testsupport::tableNode(crowd, 3).get()},
                                     {"lower right table", testsupport::tableNode(crowd, 7).get()},
                                     {"seat 3", testsupport::seatNode(crowd, 3).get()},
                                     {"seat 4", testsupport::seatNode(crowd, 4).get()},
                                     {"seat 7", testsupport::seatNode(crowd, 7).get()},
                                     {"seat 8", testsupport::seatNode(crowd, 8).get()}};
       }},
      // The clock seconds give served seats at each of the four tables.
      {"street_served_upper_left", startAt("SelScene", 1008), servedAt(1), servedView},
      {"street_served_lower_left", startAt("SelScene", 1000), servedAt(5), servedView},
      {"street_served_upper_right", startAt("SelScene", 1003), servedAt(3), servedView},
      {"street_served_lower_right", startAt("SelScene", 1005), servedAt(7), servedView},
  };
}

struct Param {
  ScreenCase screen;
  ScreenSize size;
};

void PrintTo(const Param& p, std::ostream* os) { *os << p.screen.name << " at " << p.size.name; }

class StreetScreens : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_P(StreetScreens, CoveredAndEverythingOnScreen) {
  const Param& p = GetParam();
  GameDriver::Options options = p.screen.options;
  options.frameSize = p.size.frame;
  GameDriver game(options);
  ASSERT_TRUE(p.screen.reach(game)) << p.screen.name;
  const bool onStreet = dynamic_cast<SelScene*>(game.scene().get()) != nullptr;
  if (onStreet) hideWalkers(game);
  const std::string shot = std::string(p.screen.name) + "_" + p.size.name;
  const testsupport::ScreenCheck check = testsupport::checkScreen(p.screen.watched(game), shot);
  EXPECT_TRUE(check.ok()) << check.describe();

  // A seated customer is drawn twice: whole behind the table, and its head and dish again in
  // front of the table and the plate. That front half is looked at on its own; its box still
  // spans the lower bones it leaves out, so its pictures fill a third of it.
  customer::Animal* eater =
      onStreet ? testsupport::servedCustomer(*street(game).customer) : nullptr;
  if (eater && eater->front) {
    eater->body->setVisible(false);
    const testsupport::ScreenCheck front = testsupport::checkScreen(
        {{eater->label + " at the table", eater->front.get(), 0.2f}}, shot + "_front");
    eater->body->setVisible(true);
    EXPECT_TRUE(front.ok()) << front.describe();
  }
}

std::vector<Param> params() {
  std::vector<Param> all;
  for (const ScreenCase& c : screenCases())
    for (const ScreenSize& size : testsupport::screenSizes()) all.push_back({c, size});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, StreetScreens, ::testing::ValuesIn(params()),
                         [](const auto& info) {
                           return std::string(info.param.screen.name) + "_" + info.param.size.name;
                         });

}  // namespace
