// Node geometry, boxes, ordering, cascade and tree behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/scene/Node.h"
#include "tests/support/Driver.h"

using namespace engine;

namespace {

// Absolute tolerance, in the units of the value compared. Turns such as 90 degrees go through
// float trigonometry and leave tiny residues where the hand-computed answer is exactly 0, so exact
// equality would fail.
constexpr float kEps = 1e-3f;

// A failure is reported at the lines in here, not at the caller's, so the label in what is what
// tells which check went wrong.
void expectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, kEps) << what;
  EXPECT_NEAR(a.y, b.y, kEps) << what;
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.origin.x, x, kEps);
  EXPECT_NEAR(r.origin.y, y, kEps);
  EXPECT_NEAR(r.size.width, w, kEps);
  EXPECT_NEAR(r.size.height, h, kEps);
}

// The table fills these fields by position, not by name. Reordering them, or inserting one in the
// middle, would shift values in the existing rows, often without a compile error because most are
// plain numbers.
struct GeometryCase {
  const char* name;
  Vec2 position, anchor;
  Size size;
  float scaleX, scaleY, rotation, skewX, skewY;
  bool ignoreAnchor;
  Vec2 local;     // a point in node space
  Vec2 expected;  // where it lands in the parent (computed by hand)
};

class NodeGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(NodeGeometry, LocalPointLandsWhereTheFormulaSays) {
  const GeometryCase& c = GetParam();
  auto n = Node::create();
  n->setContentSize(c.size);
  n->setAnchorPoint(c.anchor);
  n->setPosition(c.position);
  n->setScale(c.scaleX, c.scaleY);
  n->setRotation(c.rotation);
  n->setSkewX(c.skewX);
  n->setSkewY(c.skewY);
  n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
  // Traced for "anchor centre": anchor * size is (50, 25), so local (0, 0) becomes (-50, -25), and
  // adding the position (10, 20) gives (-40, -5). For "rotate about anchor": (20, 10) - (10, 10)
  // is (10, 0), turned clockwise it is (0, -10), and adding (50, 50) gives (50, 40).
  expectNear(n->nodeToParentTransform().apply(c.local), c.expected, c.name);
  // With no parent, world and parent space are the same; the inverse takes it back.
  expectNear(n->convertToWorldSpace(c.local), c.expected, c.name);
  // Going backwards needs a transform that can be inverted. The rows keep to that: no scale is 0,
  // and no row skews both axes at once.
  expectNear(n->convertToNodeSpace(c.expected), c.local, c.name);
}

// Hand-computed: p' = position + R(-rot) * S * Skew * (local - anchor * size)
// (ignore-anchor adds anchor * size to the position).
INSTANTIATE_TEST_SUITE_P(
    Table, NodeGeometry,
    ::testing::Values(
        GeometryCase{"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, 0, 0, false, {5, 5}, {15, 25}},
        GeometryCase{"anchor centre",
                     {10, 20},
                     {0.5f, 0.5f},
                     {100, 50},
                     1,
                     1,
                     0,
                     0,
                     0,
                     false,
                     {0, 0},
                     {-40, -5}},
        GeometryCase{"ignore anchor",
                     {10, 20},
                     {0.5f, 0.5f},
                     {100, 50},
                     1,
                     1,
                     0,
                     0,
                     0,
                     true,
                     {0, 0},
                     {10, 20}},
        GeometryCase{"scale about anchor",
                     {0, 0},
                     {0.5f, 0.5f},
                     {100, 50},
                     2,
                     3,
                     0,
                     0,
                     0,
                     false,
                     {100, 50},
                     {100, 75}},
        GeometryCase{
            "mirrored x", {0, 0}, {0, 0}, {100, 50}, -1, 1, 0, 0, 0, false, {10, 0}, {-10, 0}},
        // Clockwise 90 degrees: +x goes to -y.
        GeometryCase{
            "rotate 90 cw", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, 0, 0, false, {10, 0}, {0, -10}},
        GeometryCase{"rotate about anchor",
                     {50, 50},
                     {0.5f, 0.5f},
                     {20, 20},
                     1,
                     1,
                     90,
                     0,
                     0,
                     false,
                     {20, 10},
                     {50, 40}},
        GeometryCase{"rotate, ignore anchor pivots on anchor",
                     {0, 0},
                     {0.5f, 0.5f},
                     {20, 20},
                     1,
                     1,
                     180,
                     0,
                     0,
                     true,
                     {0, 0},
                     {20, 20}},
        // Skew: x axis -> (1, tan skewY), y axis -> (tan skewX, 1).
        GeometryCase{
            "skew x 45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, 0, false, {0, 10}, {10, 10}},
        GeometryCase{
            "skew y 45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 45, false, {10, 0}, {10, 10}},
        // Skew first, then scale: (0,10) -> skew (10,10) -> scale (20,10).
        GeometryCase{
            "skew then scale", {0, 0}, {0, 0}, {10, 10}, 2, 1, 0, 45, 0, false, {0, 10}, {20, 10}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameterised test's name,
      // and the names must differ within the suite. "skew x 45" becomes "skew_x_45", so two rows
      // whose names differ only in punctuation would collide.
      std::string s = info.param.name;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST(NodeTransform, NestedNodesComposeParentAfterChild) {
  auto parent = Node::create();
  parent->setPosition(100, 100);
  parent->setRotation(90);
  parent->setScale(2);
  auto child = Node::create();
  child->setPosition(10, 0);
  parent->addChild(child);
  // Child origin: (10, 0) in the parent -> scaled (20, 0) -> rotated cw (0, -20) -> +(100, 100).
  expectNear(child->convertToWorldSpace({0, 0}), {100, 80}, "nested");
  expectNear(child->convertToNodeSpace({100, 80}), {0, 0}, "nested inverse");
  // Round trip of an arbitrary point.
  const Vec2 w{123.5f, -42.25f};
  // Goes through the inverse first and then forward, the opposite order to the table test, so an
  // error in either direction shows up as a shifted point.
  expectNear(child->convertToWorldSpace(child->convertToNodeSpace(w)), w, "round trip");
}

TEST(NodeBoxes, BoundingBoxInParentSpace) {
  auto n = Node::create();
  n->setContentSize({40, 20});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(100, 100);
  // The anchor sits at the position, so the corner is half a size away: 100 - 20 = 80 and 100 - 10
  // = 90.
  expectRect(n->boundingBox(), 80, 90, 40, 20);
  // A quarter turn about the centre swaps width and height: the box now reaches 10 to each side
  // and 20 up and down, which puts its corner at (90, 80).
  n->setRotation(90);
  expectRect(n->boundingBox(), 90, 80, 20, 40);
  n->setRotation(0);
  // The x edges 0 and 40 map to (0 - 20) * -2 = 40 and (40 - 20) * -2 = -40 around the position,
  // that is 140 and 60. The box has to take the smaller as its origin and keep a positive width of
  // 80.
  n->setScale(-2, 1);  // mirrored: same box, twice as wide
  expectRect(n->boundingBox(), 60, 90, 80, 20);
}

TEST(NodeBoxes, CascadedWorldBoxUnitesVisibleDescendants) {
  auto root = Node::create();
  root->setPosition(10, 10);
  auto a = Node::create();
  a->setContentSize({10, 10});
  root->addChild(a);
  auto b = Node::create();
  b->setContentSize({10, 10});
  b->setPosition(50, 0);
  root->addChild(b);
  auto hidden = Node::create();
  hidden->setContentSize({10, 10});
  hidden->setPosition(-500, -500);
  // Placed far away on purpose: if hidden nodes were counted, the box would stretch to about -490
  // and the check below could not pass.
  hidden->setVisible(false);
  root->addChild(hidden);
  auto grand = Node::create();
  grand->setContentSize({5, 5});
  grand->setPosition(0, 30);
  // Positions add up through b: grand starts at (10 + 50 + 0, 10 + 0 + 30) = (60, 40) and ends at
  // (65, 45). It sets the top edge of the union at 45, while b sets the right edge at 70.
  b->addChild(grand);
  // root has no size of its own: the box is the union of a, b and grand (hidden is left out).
  expectRect(root->cascadeBoundingBoxWorld(), 10, 10, 60, 35);
  // Rotating the parent turns the children's boxes with it.
  root->setRotation(180);
  // A half turn about root's position (10, 10) sends the local range 0..60 by 0..35 to 10 - 60 =
  // -50 up to 10, and 10 - 35 = -25 up to 10.
  expectRect(root->cascadeBoundingBoxWorld(), -50, -25, 60, 35);
}

TEST(NodeBoxes, MirroredChildInScaledParent) {
  auto parent = Node::create();
  parent->setScale(2);
  auto child = Node::create();
  child->setContentSize({10, 10});
  child->setScaleX(-1);
  child->setPosition(20, 0);
  parent->addChild(child);
  // Mirroring puts the child at -10..0 in x, its position moves that to 10..20, and the parent's
  // scale doubles it to 20..40. In y, 0..10 becomes 0..20.
  expectRect(child->cascadeBoundingBoxWorld(), 20, 0, 20, 20);
}

TEST(NodeOrdering, EqualZKeepsInsertionOrderAndZChangeGoesLast) {
  auto p = Node::create();
  auto a = Node::create(), b = Node::create(), c = Node::create(), back = Node::create();
  p->addChild(a);
  p->addChild(b);
  p->addChild(c);
  p->addChild(back, -1);
  // Reads the child list afresh at each call, with no separate sort step, so children() itself
  // must already be in z order after an add or a z change.
  auto order = [&] {
    std::vector<Node*> v;
    for (auto& n : p->children()) v.push_back(n.get());
    return v;
  };
  EXPECT_EQ(order(), (std::vector<Node*>{back.get(), a.get(), b.get(), c.get()}));
  a->setLocalZOrder(0);  // same z, new arrival: last among equals
  EXPECT_EQ(order(), (std::vector<Node*>{back.get(), b.get(), c.get(), a.get()}));
  c->setLocalZOrder(5);
  EXPECT_EQ(order(), (std::vector<Node*>{back.get(), b.get(), a.get(), c.get()}));
}

TEST(NodeCascade, OpacityAndColourMultiplyDownWhenTheParentCascades) {
  auto p = Node::create(), c = Node::create(), g = Node::create();
  p->addChild(c);
  c->addChild(g);
  p->setOpacity(128);
  c->setOpacity(128);
  EXPECT_EQ(c->displayedOpacity(), 128);  // cascade off by default
  p->setCascadeOpacityEnabled(true);
  // The expected value uses the engine's own mulChannel, so the check does not depend on how the
  // product is rounded.
  EXPECT_EQ(c->displayedOpacity(), mulChannel(128, 128));
  // The flag on a node governs what its children receive, not what it receives itself. So c is
  // dimmed by p here while g still shows its full value.
  EXPECT_EQ(g->displayedOpacity(), 255);  // c does not cascade
  c->setCascadeOpacityEnabled(true);
  // g multiplies by c's displayed opacity, not its own set value, which is how p's 128 reaches a
  // grandchild.
  EXPECT_EQ(g->displayedOpacity(), mulChannel(255, mulChannel(128, 128)));
  p->setOpacity(0);
  EXPECT_EQ(g->displayedOpacity(), 0);
  EXPECT_EQ(c->opacity(), 128);  // real value untouched

  p->setCascadeColorEnabled(true);
  p->setColor({255, 0, 128});
  c->setColor({128, 255, 255});
  // Channels multiply with 255 as the neutral value: red 128 * 255 / 255 = 128, green 255 * 0 = 0,
  // blue 255 * 128 / 255 = 128.
  EXPECT_EQ(c->displayedColor(), (Color3B{128, 0, 128}));
  // Switching the flag off has to refresh the children at once; no colour is set again before the
  // next check.
  p->setCascadeColorEnabled(false);
  EXPECT_EQ(c->displayedColor(), (Color3B{128, 255, 255}));
}

TEST(NodeCascade, AddedChildTakesTheParentsValuesAndDropsThemWhenRemoved) {
  auto p = Node::create();
  p->setCascadeOpacityEnabled(true);
  p->setOpacity(100);
  auto c = Node::create();
  // The parent's opacity and flag were set beforehand, so adding the child must itself bring the
  // displayed value up to date.
  p->addChild(c);
  EXPECT_EQ(c->displayedOpacity(), 100);
  c->removeFromParent();
  EXPECT_EQ(c->displayedOpacity(), 255);
}

TEST(NodeBadInput, NonFiniteValuesAreRejectedAndLoggedOnce) {
  testsupport::Driver d;
  auto n = Node::create();
  // Valid values that differ from the defaults come first, so that a rejected call, which keeps
  // the old value, can be told from one that resets the property.
  n->setPosition(5, 6);
  n->setScale(2);
  n->setRotation(30);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The y of 1 is finite, yet the position must stay (5, 6) and not become (5, 1): one bad
  // component rejects the whole vector.
  n->setPosition(nan, 1);
  n->setPosition(inf, 1);
  n->setScaleX(nan);
  n->setScaleY(-inf);
  n->setRotation(nan);
  n->setSkewX(inf);
  EXPECT_EQ(n->position(), Vec2(5, 6));
  EXPECT_EQ(n->scaleX(), 2);
  EXPECT_EQ(n->scaleY(), 2);
  EXPECT_EQ(n->rotation(), 30);
  EXPECT_EQ(n->skewX(), 0);
  const Affine m = n->nodeToWorldTransform();
  for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) EXPECT_TRUE(std::isfinite(v));
  // One line per kind of value (position, scale, rotation, skew), not one per call.
  int lines = 0;
  // Each comparison adds 0 or 1. The six bad calls above give four lines, because the two
  // positions share one and so do scaleX and scaleY.
  for (const auto& l : d.logLines()) lines += l.find("non-finite") != std::string::npos;
  EXPECT_EQ(lines, 4);
}

TEST(NodeBadInput, ZeroScaleGivesFiniteConversions) {
  auto n = Node::create();
  // A zero scale has no inverse, and a plain division by its determinant would yield infinities or
  // NaN. The test asks for a finite result and leaves open which point it is.
  n->setScale(0);
  const Vec2 p = n->convertToNodeSpace({10, 10});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(NodeTree, RemovingTwiceAndReAddingAreHarmless) {
  testsupport::Driver d;
  auto p = Node::create();
  auto c = Node::create();
  p->addChild(c);
  c->removeFromParent();
  c->removeFromParent();
  // By now c is no longer a child of p, so this covers removal from the parent's side of a node it
  // does not hold.
  p->removeChild(c);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_TRUE(p->children().empty());
  p->addChild(c);
  p->addChild(c);  // already a child: refused and logged
  EXPECT_EQ(p->children().size(), 1u);
  EXPECT_TRUE(d.logContains("already has a parent"));
  // p already holds c, so accepting this would make each the other's ancestor, and a walk up the
  // parents would never end.
  c->addChild(p);  // would be a cycle
  EXPECT_EQ(p->parent(), nullptr);
}

TEST(NodeTree, LookupAndSceneAndRunning) {
  testsupport::Driver d;
  auto scene = Scene::create();
  EXPECT_EQ(scene->contentSize(), Size(1136, 640));
  EXPECT_EQ(scene->anchorPoint(), Vec2(0.5f, 0.5f));
  // With the anchor ignored for placement, the scene's lower-left corner sits at its position,
  // while scaling and rotation still pivot on the middle, (568, 320).
  EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
  auto a = Node::create();
  auto b = Node::create();
  a->addChild(b, 0, "bee");
  scene->addChild(a, 0, 7);
  EXPECT_EQ(scene->childByTag(7), a);
  EXPECT_EQ(a->childByName("bee"), b);
  // b is a grandchild of the scene, so this lookup has to descend below the direct children.
  EXPECT_EQ(scene->findByName("bee"), b);
  // Belonging to a scene follows from the parent chain alone; running starts later, once the
  // driver runs that scene.
  EXPECT_EQ(b->scene(), scene.get());
  EXPECT_FALSE(b->isRunning());
  d.run(scene);
  EXPECT_TRUE(b->isRunning());
  EXPECT_EQ(d.find("bee"), b);
  // b stays attached to a, but the whole branch leaves the stage, so b stops running and its
  // parent chain no longer reaches a scene.
  a->removeFromParent();
  EXPECT_FALSE(b->isRunning());
  EXPECT_EQ(b->scene(), nullptr);
}

}  // namespace

// A callback that outlives its node holds weakSelf: it sees the node as its own type while
// the node lives, and nothing once it is gone.
TEST(NodeWeakSelf, LocksAsItsTypeWhileTheNodeLivesAndEmptyAfter) {
  // Declared outside the block so that they outlive the scene, whose one lasting owner is the
  // local pointer inside it.
  std::weak_ptr<Scene> asScene;
  std::weak_ptr<Node> asNode;
  {
    ScenePtr scene = Scene::create();
    asScene = scene->weakSelf<Scene>();
    asNode = scene->weakSelf();
    EXPECT_EQ(asScene.lock(), scene);
    EXPECT_EQ(asNode.lock(), scene);
    // The temporary node lives until the end of the full expression, so the pointer is empty
    // because the type does not match and not because the node has died.
    EXPECT_TRUE(Node::create()->weakSelf<Scene>().expired()) << "a plain node is not a scene";
  }
  EXPECT_TRUE(asScene.expired());
  EXPECT_TRUE(asNode.expired());
}

// A plain object that a node keeps alive lives until the node is cleaned up (it leaves the
// stage with cleanup, or its scene is replaced) or destroyed, and not past it; a move
// without cleanup keeps it.
TEST(NodeKeepAlive, AKeptObjectLivesUntilItsNodeIsCleanedUpOrDestroyed) {
  using End = std::function<void(testsupport::Driver&, const ScenePtr&, NodePtr&)>;
  // The end callback takes the node pointer by reference so that a case can reset the test's own
  // pointer and destroy the node. The released flag says whether the object must be gone as soon
  // as the callback returns.
  const struct {
    const char* name;
    End end;
    bool released;
  } cases[] = {
      {"removed from its parent",
       [](testsupport::Driver&, const ScenePtr&, NodePtr& n) { n->removeFromParent(); }, true},
      {"its scene replaced",
       [](testsupport::Driver& d, const ScenePtr&, NodePtr&) { d.run(Scene::create()); }, true},
      {"destroyed without cleanup",
       [](testsupport::Driver&, const ScenePtr&, NodePtr& n) {
         // Passing false skips cleanup, so the object survives this step; resetting the last
         // pointer then destroys the node and releases it.
         n->removeFromParent(false);
         n.reset();
       },
       true},
      {"moved without cleanup",
       [](testsupport::Driver&, const ScenePtr& scene, NodePtr& n) {
         n->removeFromParent(false);
         scene->addChild(n);
       },
       false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::Driver d;
    ScenePtr scene = Scene::create();
    NodePtr node = Node::create();
    scene->addChild(node);
    d.run(scene);
    auto object = std::make_shared<int>(7);
    node->keepAlive(object);
    node->keepAlive(object);
    // One count is the local pointer and the other the node's; a second entry for the same object
    // would make it 3.
    EXPECT_EQ(object.use_count(), 2) << "kept once";
    std::weak_ptr<int> watched = object;
    // From here the node is the sole owner, so the weak pointer reports exactly when the node lets
    // go.
    object.reset();
    d.step();
    EXPECT_FALSE(watched.expired());
    // No frame is stepped between this and the check, so the release may not be put off to a later
    // one. In the first two cases the node itself is still alive, which ties the release to
    // cleanup rather than destruction.
    c.end(d, scene, node);
    EXPECT_EQ(watched.expired(), c.released);
  }
}
