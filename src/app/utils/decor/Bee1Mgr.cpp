/*
 * Builds a hive and its bees on a host node and turns a tap on the hive into a flight of the whole
 * swarm. A state flag bars further taps until a delayed call on the host clears it.
 */
#include "src/app/utils/decor/Bee1Mgr.h"

#include "src/app/common/Common.h"
#include "src/app/utils/decor/DecorCommon.h"

Bee1Mgr::Bee1Mgr() { decor::reregisterArmatureFile(kArmatureFile); }

std::shared_ptr<Bee1Mgr> Bee1Mgr::create() { return std::shared_ptr<Bee1Mgr>(new Bee1Mgr()); }

void Bee1Mgr::genBees(const engine::NodePtr& node, const BeeHiveRecord& settings) {
  host_ = node;
  if (settings.mgrType == TYPE_HIVE) genBeesType1(settings);
}

void Bee1Mgr::genBeesType1(const BeeHiveRecord& settings) {
  engine::NodePtr host = host_.lock();
  if (!host) return;
  hive_ = zq::getPackSprite(kHivePicture);
  host->addChild(hive_, settings.boxConfig.zorder);
  hive_->setPosition(settings.boxConfig.posx, settings.boxConfig.posy);
  // The host owns the manager, so the callbacks below take weak handles and add no owner of their
  // own.
  host->keepAlive(shared_from_this());
  std::weak_ptr<Bee1Mgr> weak = weak_from_this();
  decor::installReleaseTap(
      hive_,
      [weak](const engine::TouchEvent&) {
        if (auto self = weak.lock()) self->touchAllMove();
      },
      false);
  for (const CritterRecord& record : settings.beesConfig) {
    std::shared_ptr<Bee1> bee = Bee1::create(record);
    host->addChild(bee, record.zorder);
    bees_.push_back(bee);
  }
}

void Bee1Mgr::touchAllMove() {
  // The 10 s bar outlasts a bee's round, back at 8 s and faded in by 9 s, so a tap finds the swarm
  // at home.
  if (state_ == STATE_FLYING) return;
  state_ = STATE_FLYING;
  for (const auto& bee : bees_) bee->touchFly();
  engine::NodePtr host = host_.lock();
  if (!host) return;
  std::weak_ptr<Bee1Mgr> weak = weak_from_this();
  host->runAction(decor::delayedCall(kRearmSeconds, [weak] {
    if (auto self = weak.lock()) self->state_ = STATE_NORMAL;
  }));
}
