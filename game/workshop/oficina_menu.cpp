/*
 * Builds the entries of the workshop list and keeps Contents in step with them. Both list builders
 * take the same path: clearEntries drops the old list, addEntry makes one entry per live item, and
 * the entry's holder receives the references its press will need. They then set onPieces, which
 * the exit button reads, and fit the frame to the new list.
 */
#include "game/workshop/oficina_menu.h"

#include "engine/core/game.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout.h"
#include "game/workshop/category.h"
#include "game/workshop/category_holder.h"
#include "game/workshop/mod_piece.h"
#include "game/workshop/oficina_controller.h"
#include "game/workshop/piece_holder.h"
#include "game/workshop/piece_icon.h"

namespace rl {

namespace {

constexpr int kIconChild = 1;

// Gives nullptr when the entry has too few children or that child holds no T, so a template
// without an icon still makes a usable entry.
template <class T>
T* onChild(GameObject& entry, int child) {
  Transform& root = entry.transform();
  return child < root.childCount() ? root.child(child)->gameObject().getComponentInChildren<T>(true) : nullptr;
}

}  // namespace

OficinaMenu* OficinaMenu::Instance(Game& game) {
  InstanceSlot* slot = game.context().find<InstanceSlot>();
  return slot ? slot->menu.get() : nullptr;
}

void OficinaMenu::start() {
  if (OficinaController* local = OficinaController::Owner(game())) player = *local;
  GetCategorias();
  InstanceSlot& slot = game().context().get<InstanceSlot>();
  if (!slot.menu) slot.menu = *this;
}

void OficinaMenu::GetCategorias() {
  clearEntries();
  // The bike may not have claimed Owner when the menu started, or the one kept may be gone, so
  // each rebuild looks again. With no bike the list is simply empty.
  if (!player)
    if (OficinaController* local = OficinaController::Owner(game())) player = *local;
  if (OficinaController* bike = player.get())
    for (const Ref<Category>& c : bike->categories) {
      Category* category = c.get();
      if (!category) continue;
      ModPiece* shown = category->shownPiece();
      // A category that shows no piece still gets its entry and name; its icon stays as the
      // template has it.
      GameObject& entry = addEntry(categoriaPrefab, category->categoryName, shown ? &shown->gameObject() : nullptr);
      if (auto* holder = entry.getComponent<CategoryHolder>()) holder->category = *category;
    }
  onPieces = false;
  showColorSelector(false);
  fitFrame();
}

void OficinaMenu::GetPieces(Category& category) {
  clearEntries();
  for (size_t i = 0; i < category.pieces.size(); ++i) {
    ModPiece* piece = category.pieces[i].get();
    if (!piece) continue;
    GameObject& entry = addEntry(PiecePrefab, piece->pieceName, &piece->gameObject());
    if (auto* holder = entry.getComponent<PieceHolder>()) {
      holder->piece = *piece;
      // The index counts empty references too, because select takes a position in the category's
      // own list. With pieces {A, empty, B}, B is the second entry but keeps index 2.
      holder->index = static_cast<int32_t>(i);
      holder->thisCategory = category;
    }
  }
  onPieces = true;
  fitFrame();
}

void OficinaMenu::showColorSelector(bool shown) {
  if (GameObject* selector = ColorSelector.get(); selector && selector->activeSelf() != shown) selector->setActive(shown);
}

void OficinaMenu::clearEntries() {
  for (Ref<GameObject>& entry : Contents)
    if (GameObject* e = entry.get()) {
      e->setActive(false);  // out of the list's layout at once; gone at the end of the frame
      game().destroy(*e);
    }
  // The old objects live until the end of the frame, so their references must go now, or entries()
  // would list them ahead of the new ones.
  Contents.clear();
}

void OficinaMenu::fitFrame() {
  RectTransform* frame = ListFrame.get();
  const VerticalLayout* layout = ContentsPanel ? ContentsPanel->getComponent<VerticalLayout>() : nullptr;
  // The height comes from the entries in the layout at this moment, so this has to run after the
  // list is rebuilt. Without a frame or a layout nothing is resized.
  if (frame && layout) frame->sizeDelta.y = layout->preferredHeight();
}

GameObject& OficinaMenu::addEntry(const std::string& prefab, const std::string& label, const GameObject* drawn) {
  Transform* panel = ContentsPanel ? &ContentsPanel->transform() : nullptr;
  GameObject& entry = game().templates().instantiate(prefab, panel);
  if (Text* text = entry.getComponentInChildren<Text>(true)) text->text = label;
  if (Image* icon = onChild<Image>(entry, kIconChild); icon && drawn) icon->sprite = renderPieceIcon(*drawn);
  Contents.emplace_back(entry);
  return entry;
}

}  // namespace rl
