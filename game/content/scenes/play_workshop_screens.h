#pragma once
// The workshop screens, one screen canvas shown while the local rider is in
// the workshop:
//   left          the list: the bike's categories, or a category's pieces,
//                 each entry with its name and an icon drawn from the piece
//   right         the paint panel: the slot chooser ("Primary", "Secondary")
//                 over the colour picker, shown once a piece with paint is chosen
//   bottom left   "Voltar": from the pieces back to the categories, from the
//                 categories out of the workshop (also Backspace, and the
//                 keyboard's and pad's back: Esc, B)
// The screens are a navigation scope: arrows, Tab and the pad move among their
// widgets, Enter and the pad's A press them.
// A finger dragged across the middle third of the screen, or the mouse dragged
// on free screen space with a button held, turns the camera.
namespace rl {

class GameObject;
class Game;
class OficinaSystem;

inline constexpr const char* kWorkshopScreensName = "Oficina telas";
inline constexpr const char* kWorkshopBackButtonName = "Voltar";

/// Builds the screens, shown (so every widget is set up), for the system to hide.
GameObject& buildWorkshopScreens(Game& game);
/// Binds the back button to `system`.
void wireWorkshopScreens(GameObject& screens, OficinaSystem& system);

}  // namespace rl
