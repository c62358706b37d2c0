#pragma once
// OficinaMenu: the list of the workshop screens, on the screens' canvas. It
// shows either the local bike's categories or one category's pieces, each
// entry built from its template under ContentsPanel with its name and an
// icon drawn from the piece (a category shows the piece it has on now).
//
// Every change of list destroys the old entries and builds new ones; the
// colour picker (ColorSelector, with the slot chooser) hides with each new
// list and shows once a piece with paint is chosen. The exit button reads
// onPieces to know which way to step back.
//
// Lifecycle: start() (the first time the screens show) takes the local bike
// and lists its categories.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Category;
class Game;
class GameObject;
class OficinaController;
class RectTransform;

class OficinaMenu : public Behaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// Template ids: an entry whose child 0 holds its label and child 1 its
  /// icon, with a CategoryHolder (categories) or a PieceHolder (pieces).
  std::string categoriaPrefab;
  std::string PiecePrefab;
  Ref<GameObject> ContentsPanel;
  Ref<GameObject> ColorSelector;
  /// The frame drawn behind the list (optional): its height follows the
  /// entries, growing downwards from its top edge.
  Ref<RectTransform> ListFrame;

  // ---- state --------------------------------------------------------------------------------------
  /// The list shows a category's pieces (true) or the categories (false).
  bool onPieces = false;

  /// The first one started in `game`; nullptr when there is none (or it is gone).
  static OficinaMenu* Instance(Game& game);

  void GetCategorias();
  void GetPieces(Category& category);
  /// Shows or hides the colour picker with its slot chooser.
  void showColorSelector(bool shown);
  /// The entries listed now, in order.
  const std::vector<Ref<GameObject>>& entries() const { return Contents; }

  void start() override;

 private:
  struct InstanceSlot {
    Ref<OficinaMenu> menu;
  };
  void clearEntries();
  void fitFrame();
  GameObject& addEntry(const std::string& prefab, const std::string& label, const GameObject* drawn);

  std::vector<Ref<GameObject>> Contents;
  Ref<OficinaController> player;
};

}  // namespace rl
