// The street as a child meets it after cooking: a kitchen played from its sign to the dish
// handed back, and the nodes of the customer who sits down to eat it (its seat, its table,
// its plate), found among the street's own nodes.
#pragma once

#include <string>

#include "engine/base/Random.h"
#include "src/app/gameobject/customer.h"
#include "src/app/scenes/SelScene.h"
#include "tests/support/GameDriver.h"

namespace testsupport {

// From the running street: opens the shop `kitchen` ("fry", "sushi", "noodle", "dumpling"),
// plays every step of its dish as a child plays it (choices from `random`), finishes the dish
// and waits until the street runs again, the transition over; true then.
bool serveDish(GameDriver& game, const std::string& kitchen, engine::Random& random);

// The customer newly served in this visit (the one at the crowd's `eatDeskNum`), or null.
customer::Animal* servedCustomer(customer& crowd);

// The chair of seat `seat` (1 to 8) and the desk of its table, as the crowd placed them; null
// when not found.
engine::NodePtr seatNode(customer& crowd, int seat);
engine::NodePtr tableNode(customer& crowd, int seat);

}  // namespace testsupport
