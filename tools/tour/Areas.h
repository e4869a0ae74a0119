#pragma once
#include <string>

#include "tour/Walker.h"

// The tour's areas. Each starts on the home with no screen over it, reaches its screens by taps as a
// player would, photographs each (Walker::shot / shotTop), plays the area's roads through, and comes
// back to the home by taps, leaving no screen open. A false answer has printed the screen it could
// not reach.
namespace tour {

bool tourHome(Walker& w);        // the home's menus, the user centre, grades, the account switch
bool tourLearning(Walker& w);    // knowledge, learning tasks and records, battles, awards
bool tourPets(Walker& w);        // the pet screen, evolution, the atlas and its details
bool tourOutings(Walker& w);     // trips, the museum, the tower, the contest
bool tourHouse(Walker& w);       // work, the family home and its furnishings
bool tourActivities(Walker& w);  // the activities: sign-in, draw, wish, limited offers

// From the home, the user centre's account switch to `account` with its transfer code `code`; back
// on the home, the switch's notice gone.
bool switchFromHome(Walker& w, const std::string& account, const std::string& code);

}  // namespace tour
