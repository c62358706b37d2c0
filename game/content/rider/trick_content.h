#pragma once
// The rider's tricks as content: every bike gets the tricks of
// game/content/rider/tricks.json, posed for its own seating, under a
// TricksController on its body; the play screen gets one choice button per
// trick (and "Sem manobra"), with the keys 1..4 and 0, laid out by a
// TrickChooser (a column, or one stepping button on a short screen).
namespace rl {

class Game;
class GameObject;

/// Registers the bike fitting that adds the tricks (after the rider's).
void registerTrickContent(Game& game);
/// The choice buttons, on the play screen's canvas.
void addTrickButtons(Game& game, GameObject& playScreenRoot);

}  // namespace rl
