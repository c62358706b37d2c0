#pragma once
// Where the ad placements sit in the scenes.
//
// Full-screen ads only between screens: the menu holds the interstitial
// (shown when "Jogar sozinho" or the "Jogar online" panel hands over to the
// ride, see afterInterstitial) and the app-open ad (shown when the player comes back
// to the game while in the menu). The play scene holds no full-screen
// placement that shows anything during a ride: its rewarded placement (with
// RagdollAd beside it) only loads. Its banner lies at the bottom centre,
// between the steering and the pedals, under the controls.
#include "engine/core/game.h"

namespace rl {

class Canvas;

void addMenuAds(Game& game);
void addPlayAds(Game& game);
/// The menu's panel that asks whether the player wants ads: shown when the
/// options' ads button asked for it (it stores the request and goes back
/// through the loading scene to the menu); the answer is kept in the kit's
/// "AdsOn" setting and applies at once. Back (Esc) answers with the setting as it is.
GameObject& addAdsChoice(Game& game);

}  // namespace rl
