/*
 * Builds the options window for the menu and the play scene on a canvas of its own.
 * buildOptionsPanel fills a PanelKit, and the add functions take rows from it from the top down,
 * so the order of the calls is the order on the screen. Each creates its controls and connects
 * them to OptionsMenu or to a component made for that row. The play scene gets the joystick and
 * respawn rows where the menu gets the music row. A UIManager opens and closes the panel.
 */
#include "game/content/scenes/options_panel.h"

#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/controls/mobile_controller0.h"
#include "game/bike/moto_controller.h"
#include "game/content/scenes/fechar_jogo.h"
#include "game/content/scenes/key_bindings_panel.h"
#include "game/content/scenes/menu_music.h"
#include "game/menus/button_sound.h"
#include "game/menus/controlador_som.h"
#include "game/menus/options_menu.h"
#include "game/menus/player_settings.h"
#include "game/menus/quality_marks.h"
#include "game/menus/preference_keys.h"
#include "game/menus/text_controller.h"
#include "game/menus/ui_manager.h"
#include "game/menus/ui_size.h"
#include "game/session/player_spawner.h"

namespace rl {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kPanel{0.10f, 0.12f, 0.16f, 1.0f};
// Over everything else on the screen while open.
constexpr int kPanelSortingOrder = 20;
// Height of one row of the panel: short enough that the whole panel fits a
// 720-pixel screen at the largest UI size.
constexpr float kRow = 52;
// Widgets are placed by their centre, so a label 220 wide is put at -300 + 110 = -190 and runs
// from -300 to -80.
constexpr float kLabelX = -300;   // labels' left edge, from the panel's centre
constexpr float kControlX = 40;   // controls' centre
// Decibels. With whole numbers only, the slider has 41 positions.
constexpr float kVolumeMinDb = -40;
constexpr float kVolumeMaxDb = 0;

/// What the rows are built with: the panel, its option behaviours, the click sound.
struct PanelKit {
  // The kit lives only while the panel is built. Listeners run later, so they must capture what
  // these references point to, never the kit itself.
  Game& game;
  Transform& panel;
  OptionsMenu& options;
  ButtonSound& clicks;
  float nextRowY;

  // Gives the current height and moves the next one down by kRow: a panel of nine rows hands out
  // 234, 182, 130 and so on. A call uses up a row for good, so a builder keeps the value for all
  // the widgets on that row.
  float row() {
    float y = nextRowY;
    nextRowY -= kRow;
    return y;
  }
  // The text also serves as the object's name.
  Text& label(const std::string& text, float y) {
    auto& t = createWidget<Text>(game, text, panel, kCentre, {kLabelX + 110, y}, {220, 44});
    t.text = text;
    t.fontSize = 24;
    t.alignment = TextAnchor::MiddleLeft;
    return t;
  }
  Button& button(const char* name, const std::string& text, Vec2 at, Vec2 size) {
    auto& b = createWidget<Button>(game, name, panel, kCentre, at, size);
    addLabel(b, text, 22);
    // The init capture binds the ButtonSound itself; capturing `this` would leave the listener
    // with a kit that no longer exists.
    b.onClick.addListener([&clicks = clicks] { clicks.PlayButtonPressSound(); });
    return b;
  }
  /// A slider with its value read out on its right.
  Slider& slider(const char* name, float y, float min, float max) {
    auto& s = createWidget<Slider>(game, name, panel, kCentre, {kControlX, y}, {300, 36});
    s.setRange(min, max);
    s.wholeNumbers = true;
    auto& readout = createWidget<Text>(game, std::string(name) + " valor", panel, kCentre, {kControlX + 220, y},
                                       {110, 40});
    readout.fontSize = 22;
    // The readout is given the slider to follow, so callers need no listener of their own for the
    // number.
    readout.gameObject().addComponent<TextController>().slider = Ref<Slider>(&s);
    return s;
  }
};

ClipPtr clickClip() {
  // Static, so the click is synthesised once and shared by each panel built afterwards.
  static const ClipPtr clip = synthClick("clique");
  return clip;
}

ButtonSound& addClickSound(Game& game, Transform& panel) {
  GameObject& object = game.create("Som dos botoes", &panel);
  AudioSource& press = object.addComponent<AudioSource>();
  press.setClip(clickClip());
  // Not spatial, so the click does not depend on where the camera or the listener stands.
  press.spatial = false;
  press.setVolume(0.5f);
  ButtonSound& sound = object.addComponent<ButtonSound>();
  sound.buttonPressSound = Ref<AudioSource>(&press);
  // Press and release share one source, and with it one clip and volume.
  sound.buttonReleaseSound = Ref<AudioSource>(&press);
  return sound;
}

void addVolume(PanelKit& kit) {
  float y = kit.row();
  kit.label("Volume", y);
  Slider& volume = kit.slider("Volume", y, kVolumeMinDb, kVolumeMaxDb);
  // Starts at 0 dB, the top of the range, in case the mixer writes nothing.
  float now = 0;
  kit.game.context().get<AudioMixer>().getFloat("Volume", now);
  // Set without notifying, so showing the present volume does not send it back through SetVolume.
  // The listener is added afterwards.
  volume.setValueWithoutNotify(now);
  volume.onValueChanged.addListener([&options = kit.options](float db) { options.SetVolume(db); });
}

void addQuality(PanelKit& kit) {
  float y = kit.row();
  kit.label("Qualidade", y);
  OptionsMenu& o = kit.options;
  Button& best = kit.button("Alta", "Alta", {kControlX - 110, y}, {100, 46});
  best.onClick.addListener([&o] { o.high(); });
  Button& middle = kit.button("Media", "Média", {kControlX, y}, {100, 46});
  middle.onClick.addListener([&o] { o.Med(); });
  Button& fastest = kit.button("Baixa", "Baixa", {kControlX + 110, y}, {100, 46});
  fastest.onClick.addListener([&o] { o.low(); });
  // One QualityMarks on the first button holds the labels of all three. They go in as high,
  // medium, low, with nothing else to tell the levels apart, so keep this order if buttons are
  // moved.
  QualityMarks& marks = best.gameObject().addComponent<QualityMarks>();
  for (Button* b : {&best, &middle, &fastest})
    marks.labels.emplace_back(b->gameObject().getComponentInChildren<Text>());
}

void addShadows(PanelKit& kit) {
  float y = kit.row();
  kit.label("Sombras", y);
  auto& shadows = createWidget<Toggle>(kit.game, "Sombras", kit.panel, kCentre, {kControlX - 130, y}, {44, 44});
  // Set without notifying, so building the panel does not call SetShadows.
  shadows.setIsOnWithoutNotify(true);
  shadows.onValueChanged.addListener([&o = kit.options](bool on) { o.SetShadows(on); });
}

void addRenderDistance(PanelKit& kit) {
  float y = kit.row();
  kit.label("Distância de visão", y);
  Slider& distance = kit.slider("Distancia", y, 100, 1000);
  // No listener is needed here: PlayerSettings sits on an object of its own and works from the
  // slider it is given.
  GameObject& holder = kit.game.create("PlayerSettings", &kit.panel);
  holder.addComponent<PlayerSettings>().renderDistanceSlider = Ref<Slider>(&distance);
}

/// The UI size in tenths, read out in percent. The new size applies when the
/// slider is let go (or at once from the keyboard), so the slider does not
/// grow under a dragging pointer.
void addUiSize(PanelKit& kit) {
  float y = kit.row();
  kit.label("Interface", y);
  // Made by hand instead of with kit.slider, because the readout there is tied to the slider by
  // TextController, while this one has to turn tenths into percent: 12 reads as 120%.
  auto& size = createWidget<Slider>(kit.game, "Tamanho da interface", kit.panel, kCentre, {kControlX, y}, {300, 36});
  size.setRange(kUiSizeMin, kUiSizeMax);
  size.wholeNumbers = true;
  auto& readout = createWidget<Text>(kit.game, "Tamanho da interface valor", kit.panel, kCentre, {kControlX + 220, y},
                                     {110, 40});
  readout.fontSize = 22;
  auto show = [&readout](float tenths) { readout.text = std::to_string(static_cast<int>(tenths) * 10) + "%"; };
  size.setValueWithoutNotify(static_cast<float>(storedUiSize(kit.game)));
  show(size.value());
  // Shared by three listeners that outlive this function, so the flag lives on the heap and each
  // listener holds a pointer to it.
  auto held = std::make_shared<bool>(false);
  size.onPointerDown.addListener([held](const PointerEvent&) { *held = true; });
  // Clears the flag, then applies the value the slider was left on.
  size.onPointerUp.addListener([held, &size, &game = kit.game](const PointerEvent&) {
    *held = false;
    setUiSize(game, static_cast<int>(size.value()));
  });
  // Dragging from 10 to 13 updates the readout at each step but calls setUiSize once, with 13, on
  // release. A key press finds the flag clear and applies its step at once.
  size.onValueChanged.addListener([held, show, &game = kit.game](float tenths) {
    show(tenths);
    if (!*held) setUiSize(game, static_cast<int>(tenths));
  });
}

/// Joystick or buttons, for the bike being ridden.
Toggle& addControlMode(PanelKit& kit) {
  float y = kit.row();
  kit.label("Joystick", y);
  auto& mode = createWidget<Toggle>(kit.game, "Joystick", kit.panel, kCentre, {kControlX - 130, y}, {44, 44});
  mode.onValueChanged.addListener([&o = kit.options](bool joystick) { o.SetMode(joystick); });
  return mode;
}

/// The toggle shows the bike's controls as they are when the panel opens.
void showCurrentControlMode(Game& game, Toggle& mode) {
  // Looked up at each opening, because there may be no bike, or one without these controls; the
  // toggle then keeps its last state. Setting it without notifying keeps the opening from calling
  // SetMode.
  if (MotoController* bike = MotoController::Owner(game))
    if (auto* controls = bike->gameObject().getComponent<MobileController0>())
      mode.setIsOnWithoutNotify(controls->isJoystick);
}

/// Music under the menu, switched by "Música" (ControladorSom).
void addMusic(PanelKit& kit) {
  float y = kit.row();
  kit.label("Música", y);
  GameObject& object = kit.game.create("Musica de fundo", &kit.panel);
  AudioSource& music = object.addComponent<AudioSource>();
  music.setClip(synthMenuMusic());
  music.setLoop(true);
  music.spatial = false;
  music.setVolume(0.35f);
  music.playOnAwake = true;
  // The caption is empty because the icon, a child of the button, takes its place.
  Button& button = kit.button("Musica", "", {kControlX - 110, y}, {100, 46});
  auto& icon = createWidget<Image>(kit.game, "Icone musica", button.transform(), kCentre, {0, 0}, {40, 30});
  ControladorSom& sound = object.addComponent<ControladorSom>();
  sound.fundoMusical = Ref<AudioSource>(&music);
  sound.somLigadoSprite = soundIcon(true);
  sound.somDesligadoSprite = soundIcon(false);
  sound.muteImage = Ref<Image>(&icon);
  // Gives the icon a picture from the start, matching music that plays on awake.
  icon.sprite = sound.somLigadoSprite;
  button.onClick.addListener([&sound] { sound.LigarDesligarSom(); });
}

void addRespawnAt(PanelKit& kit) {
  float y = kit.row();
  kit.label("Renascer em", y);
  auto& points = createWidget<Dropdown>(kit.game, "Ponto", kit.panel, kCentre, {kControlX - 40, y}, {220, 46});
  std::vector<std::string> names;
  // The list is made once, while the panel is built, so only spawners that exist by then are
  // offered. The names count from 1: the spawner at index 0 is "Ponto 1".
  for (size_t i = 0; i < PlayerSpawner::spawners(kit.game).size(); ++i) names.push_back("Ponto " + std::to_string(i + 1));
  // Keeps the dropdown from being empty when there is no spawner.
  if (names.empty()) names.push_back("Ponto 1");
  points.addOptions(names);
  kit.button("Ir", "Ir", {kControlX + 130, y}, {90, 46}).onClick.addListener([&o = kit.options, &points] {
    // The choice is read when "Ir" is pressed; picking a point in the list does nothing by itself.
    o.Respawn(points.value());
  });
}

// Takes two rows, which the count in buildOptionsPanel allows for.
void addLeaving(PanelKit& kit, UIManager& manager) {
  float y = kit.row();
  kit.button("Privacidade de anuncios", "Privacidade de anúncios", {-160, y}, {290, 48})
      .onClick.addListener([&manager] { manager.OnUserClickAdsSettings(); });
  FecharJogo& quit = kit.game.create("FecharJogo", &kit.panel).addComponent<FecharJogo>();
  kit.button("Sair do jogo", "Sair do jogo", {160, y}, {290, 48}).onClick.addListener([&quit] { quit.SairDoJogo(); });
  float closeY = kit.row();
  // The key bindings panel is built once, here, and "Teclas" only switches it on, leaving the
  // options open.
  GameObject& keys = buildKeyBindingsPanel(kit.game);
  kit.button("Teclas", "Teclas", {-130, closeY}, {220, 50}).onClick.addListener([&keys] { keys.setActive(true); });
  kit.button("Fechar", "Fechar", {130, closeY}, {220, 50}).onClick.addListener([&manager] { manager.HideMenu(); });
}

}  // namespace

void buildOptionsPanel(Game& game, Canvas& canvas, OptionsPlace place, Vec2 buttonAnchor, Vec2 buttonAt) {
  Canvas& overlay = createCanvas(game, "Canvas opcoes");
  overlay.sortingOrder = kPanelSortingOrder;
  Transform& root = overlay.transform();
  // Must equal the number of row() calls, the title's included: title, five common rows, joystick
  // and respawn, and two for leaving make 10; with music in place of those two it is 9. Adding a
  // row means raising this, or the last buttons slide towards the panel's lower edge.
  const int rows = place == OptionsPlace::Play ? 10 : 9;
  // Nine rows give 9 * 52 + 90 = 558 units, ten give 610.
  auto& panel = createWidget<Image>(game, "Opcoes", root, kCentre, {0, 0}, {760, rows * kRow + 90});
  panel.color = kPanel;
  OptionsMenu& options = panel.gameObject().addComponent<OptionsMenu>();
  PanelKit kit{game, panel.transform(), options, addClickSound(game, panel.transform()), rows * kRow / 2};
  auto& title = createWidget<Text>(game, "Titulo opcoes", panel.transform(), kCentre, {0, kit.row() + 10}, {400, 50});
  title.text = "Opções";
  title.fontSize = 32;

  addVolume(kit);
  addQuality(kit);
  addShadows(kit);
  addRenderDistance(kit);
  addUiSize(kit);
  // Stays null in the menu, which has no joystick row; the opening button tests for that.
  Toggle* mode = nullptr;
  if (place == OptionsPlace::Play) {
    mode = &addControlMode(kit);
    addRespawnAt(kit);
  } else {
    addMusic(kit);
  }
  // Placed under the canvas and not under the panel, so hiding the panel does not switch off the
  // object that has to show it again.
  UIManager& manager = game.create("UIManager", &root).addComponent<UIManager>();
  manager.panelMenu = Ref<GameObject>(&panel.gameObject());
  panel.gameObject().addComponent<NavigationScope>().onBack.addListener([&manager] { manager.HideMenu(); });
  addLeaving(kit, manager);

  auto& open = createWidget<Button>(game, "Abrir opcoes", canvas.transform(), buttonAnchor, buttonAt, {160, 56});
  addLabel(open, "Opções", 24);
  // The pointer is captured by value, since the local variable ends with this function while the
  // toggle stays. The toggle is refreshed before the panel appears, so it opens with the bike's
  // current mode.
  open.onClick.addListener([&game, &manager, mode] {
    if (mode) showCurrentControlMode(game, *mode);
    manager.ShowMenu();
  });
}

}  // namespace rl
