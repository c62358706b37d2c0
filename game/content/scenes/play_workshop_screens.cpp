/*
 * Builds the workshop's canvas and connects it to an OficinaSystem in two steps.
 * buildWorkshopScreens registers the templates of the list entries, lays out the widgets and hands
 * OficinaMenu the template ids and the objects it works with. wireWorkshopScreens follows once the
 * system exists and points every way back at EnterOficina(false). Listeners hold their targets
 * through Ref and test them first, so an event after the target is gone does nothing.
 */
#include "game/content/scenes/play_workshop_screens.h"

#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/vertical_layout.h"
#include "game/camera/drag_camera.h"
#include "game/camera/workshop_mouse_orbit.h"
#include "game/effects/key_shortcut.h"
#include "game/workshop/category_holder.h"
#include "game/workshop/oficina_color_picker_controller.h"
#include "game/workshop/oficina_dropdown_controller.h"
#include "game/workshop/oficina_menu.h"
#include "game/workshop/oficina_system.h"
#include "game/workshop/piece_holder.h"

namespace rl {

namespace {

constexpr const char* kCategoryEntryId = "entrada de categoria";
constexpr const char* kPieceEntryId = "entrada de peca";
constexpr float kEntryHeight = 92;
constexpr float kIconSize = 76;
constexpr Vec2 kListSize{380, 440};
constexpr Vec2 kPickerSize{300, 260};
constexpr Color kPanelColor{0.06f, 0.08f, 0.12f, 0.78f};

// Finds the button by the same name constant addBackButton creates it with, so the two must stay
// in step. Gives null when there is no such child or it carries no Button.
Button* backButtonOf(GameObject& screens) {
  Transform* found = screens.transform().find(kWorkshopBackButtonName);
  return found ? found->gameObject().getComponent<Button>() : nullptr;
}

/// An entry of the list: a button with its name (child 0) beside its icon (child 1).
Button& buildEntry(Game& game, const char* id) {
  GameObject& root = game.create(id);
  RectTransform& rect = root.addComponent<RectTransform>();
  rect.sizeDelta = {kListSize.x, kEntryHeight};
  Button& button = root.addComponent<Button>();
  // The name is created before the icon, and that order is what gives them their child numbers;
  // anything added to the entry belongs after both.
  GameObject& name = game.create("Nome", &root.transform());
  RectTransform& nameRect = name.addComponent<RectTransform>();
  nameRect.stretch();
  // Leaves room for the icon on the left. In an entry 380 wide the icon covers 8 to 84; the label
  // shrinks by 92 to 288 and its centre moves right by 46, so it runs from 92 to the right edge.
  nameRect.anchoredPosition = {kIconSize * 0.5f + 8, 0};
  nameRect.sizeDelta.x -= kIconSize + 16;
  Text& label = name.addComponent<Text>();
  label.fontSize = 32;
  label.alignment = TextAnchor::MiddleLeft;
  auto& icon = createWidget<Image>(game, "Icone", root.transform(), {0, 0.5f}, {8, 0},
                                   {kIconSize, kIconSize});
  // Keeps the icon from catching the pointer in place of the button it lies on.
  icon.raycastTarget = false;
  return button;
}

/// An entry template whose press runs `press` of its holder.
template <class Holder>
void registerEntryTemplate(Game& game, const char* id, void (Holder::*press)()) {
  // The builder runs for each entry made from the template, so every entry gets its own button and
  // holder. It keeps only the id's pointer, so the text must outlive the registration, as the
  // constants above do.
  game.templates().add(id, [id, press](Game& g) -> GameObject& {
    Button& button = buildEntry(g, id);
    Ref<Holder> holder = button.gameObject().template addComponent<Holder>();
    // The member function pointer picks what a press does, which lets both kinds of entry share
    // this one builder and differ only in holder type and method.
    button.onClick.addListener([holder, press] {
      if (Holder* h = holder.get()) (h->*press)();
    });
    return button.gameObject();
  });
}

void registerEntryTemplates(Game& game) {
  registerEntryTemplate(game, kCategoryEntryId, &CategoryHolder::GetPieces);
  registerEntryTemplate(game, kPieceEntryId, &PieceHolder::SetPiece);
}

void addTitle(Game& game, Transform& canvas) {
  Text& title = createWidget<Text>(game, "Titulo", canvas, {0.5f, 1}, {0, -40}, {600, 64});
  title.text = "Oficina";
  title.fontSize = 46;
  title.outlineWidth = 2;
}

void addBackButton(Game& game, Transform& canvas) {
  auto& back = createWidget<Button>(game, kWorkshopBackButtonName, canvas, {0, 0}, {30, 30}, {220, 84});
  addLabel(back, kWorkshopBackButtonName, 34);
}

// Plain references, meant to be used while the canvas is being built and not kept.
struct ListParts {
  GameObject& contents;  // what the entries go under
  RectTransform& frame;  // the panel behind them
};

/// The list's panel on the left (the menu keeps it as tall as its entries).
ListParts addList(Game& game, Transform& canvas) {
  auto& panel = createWidget<Image>(game, "Lista", canvas, {0, 1}, {24, -24}, kListSize);
  panel.color = kPanelColor;
  panel.rounding = 10;
  panel.raycastTarget = false;
  GameObject& contents = game.create("Conteudo", &panel.transform());
  // Stretched over the panel, so the entries' area follows when the frame changes size.
  contents.addComponent<RectTransform>().stretch();
  contents.addComponent<VerticalLayout>();
  return {contents, *panel.gameObject().getComponent<RectTransform>()};
}

/// The colour picker on the right with the slot chooser above it.
GameObject& addColorSelector(Game& game, Transform& canvas) {
  auto& picker = createWidget<ColorPicker>(game, "Cor", canvas, {1, 0.5f}, {-30, -110}, kPickerSize);
  OficinaColorPickerController& pickerController = picker.gameObject().addComponent<OficinaColorPickerController>();
  picker.onColorChanged.addListener([target = Ref<OficinaColorPickerController>(pickerController)](Color c) {
    if (target) target->ChangeColorFalse(c);
  });
  // The chooser is a child of the picker, so the single object returned here shows or hides both
  // together.
  auto& chooser = createWidget<Dropdown>(game, "Parte pintada", picker.transform(), {0.5f, 1}, {0, 70},
                                         {kPickerSize.x, 56});
  OficinaDropdownController& chooserController = chooser.gameObject().addComponent<OficinaDropdownController>();
  chooser.onValueChanged.addListener([target = Ref<OficinaDropdownController>(chooserController)](int index) {
    if (target) target->SelectMaterial(index);
  });
  return picker.gameObject();
}

}  // namespace

GameObject& buildWorkshopScreens(Game& game) {
  // The menu is given these ids further down, so the templates are registered before anything can
  // ask for them.
  registerEntryTemplates(game);
  Canvas& canvas = createCanvas(game, kWorkshopScreensName);
  // Under the map and options canvas (10) and the loading overlay (100), so either is drawn over
  // the workshop when both show.
  canvas.sortingOrder = 5;
  addTitle(game, canvas.transform());
  const ListParts list = addList(game, canvas.transform());
  GameObject& selector = addColorSelector(game, canvas.transform());
  addBackButton(game, canvas.transform());
  OficinaMenu& menu = canvas.gameObject().addComponent<OficinaMenu>();
  menu.categoriaPrefab = kCategoryEntryId;
  menu.PiecePrefab = kPieceEntryId;
  menu.ContentsPanel = list.contents;
  menu.ColorSelector = selector;
  menu.ListFrame = list.frame;
  canvas.gameObject().addComponent<DragCamera>();
  canvas.gameObject().addComponent<WorkshopMouseOrbit>();
  // The keyboard and the pad move among the workshop's widgets; their back is "Voltar".
  canvas.gameObject().addComponent<NavigationScope>();
  return canvas.gameObject();
}

// Call once per set of screens, after buildWorkshopScreens: a second call would add the listeners
// and another KeyShortcut again. A missing scope or button is skipped, and the other still works.
void wireWorkshopScreens(GameObject& screens, OficinaSystem& system) {
  Ref<OficinaSystem> target = system;
  auto back = [target] {
    if (target) target->EnterOficina(false);
  };
  if (auto* scope = screens.getComponent<NavigationScope>()) scope->onBack.addListener(back);
  if (Button* button = backButtonOf(screens)) {
    button->onClick.addListener(back);
    // The key runs the same action as the click and lives on the button's own object, so the two
    // belong together.
    KeyShortcut& key = button->gameObject().addComponent<KeyShortcut>();
    key.key = Key::Backspace;
    key.action = back;
  }
}

}  // namespace rl
