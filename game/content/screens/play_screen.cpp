#include "game/content/screens/play_screen.h"

#include "engine/ui/hold_button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/controls/mobile_button_handler.h"
#include "game/bike/controls/mobile_controller0.h"
#include "game/bike/controls/play_screen_controls.h"
#include "game/content/screens/controls_fitting.h"

namespace rl {

namespace {

// Layout in canvas units of a 1280 x 720 reference screen; positions are
// measured from the anchored corner to the same corner of the widget.
constexpr Vec2 kBottomLeft{0, 0};
constexpr Vec2 kBottomRight{1, 0};
constexpr Vec2 kTopLeft{0, 1};
constexpr float kLabelSize = 30;

struct ButtonLayout {
  const char* name;
  const char* label;
  const char* tag;  // nullptr: untagged
  int direction;
  DrivingAction action;
  Vec2 anchor;
  Vec2 position;
  Vec2 size;
};

MobileButtonHandler& addButton(Game& game, Transform& screen, const ButtonLayout& b) {
  HoldButton& widget = createWidget<HoldButton>(game, b.name, screen, b.anchor, b.position, b.size);
  if (b.tag) widget.gameObject().setTag(b.tag);
  addLabel(widget, b.label, kLabelSize);
  MobileButtonHandler& handler = widget.gameObject().addComponent<MobileButtonHandler>();
  handler.direction = b.direction;
  handler.action = b.action;
  return handler;
}

// Used over the left of the screen, below the speed readout; it appears where
// the thumb lands. Made before the buttons so that they lie over it while both
// are shown.
void addJoystick(Game& game, Transform& screen) {
  Joystick& stick = createWidget<Joystick>(game, "Joystick", screen, kBottomLeft, {}, {});
  RectTransform& area = stick.rectTransform();
  area.anchorMin = {0, 0};
  area.anchorMax = {0.45f, 0.8f};
  area.pivot = {0, 0};
  area.sizeDelta = {0, 0};
  stick.radius = 90;
  stick.deadZone = 0.05f;
}

// Top left: the top middle belongs to the crash screen's button and the top
// right to the camera switch.
constexpr float kReadoutOutline = 2.5f;
const Color kReadoutOutlineColor{0.08f, 0.08f, 0.1f, 0.9f};

void addSpeedReadout(Game& game, Transform& screen, PlayScreenControls& controls) {
  Text& speed = createWidget<Text>(game, "Velocidade", screen, kTopLeft, {24, -16}, {170, 84});
  speed.text = "0";
  speed.fontSize = 72;
  speed.alignment = TextAnchor::MiddleRight;
  speed.wrap = false;
  // White on white walls and pale skies: a dark rim keeps the reading.
  speed.outlineWidth = kReadoutOutline;
  speed.outlineColor = kReadoutOutlineColor;
  Text& unit = createWidget<Text>(game, "Unidade", screen, kTopLeft, {202, -48}, {100, 40});
  unit.text = "km/h";
  unit.fontSize = 30;
  unit.alignment = TextAnchor::MiddleLeft;
  unit.outlineWidth = kReadoutOutline;
  unit.outlineColor = kReadoutOutlineColor;
  controls.painel = speed;
}

}  // namespace

GameObject& buildPlayScreen(Game& game) {
  Canvas& canvas = createCanvas(game, "Controles");
  // The arrows, Space and the pad ride the bike; Tab and Enter still reach the buttons.
  canvas.keyNavigation = Canvas::KeyNavigation::TabOnly;
  Transform& screen = canvas.transform();
  addJoystick(game, screen);

  const ButtonLayout left{"Esquerda", "Esquerda", MobileController0::kLeftTag, -1, DrivingAction::SteerLeft,
                          kBottomLeft, {40, 40}, {170, 170}};
  const ButtonLayout right{"Direita", "Direita", MobileController0::kRightTag, 1, DrivingAction::SteerRight,
                           kBottomLeft, {230, 40}, {170, 170}};
  const ButtonLayout wheelie{"Grau", "Grau", nullptr, 1, DrivingAction::Wheelie,
                             kBottomLeft, {135, 230}, {170, 110}};
  const ButtonLayout throttle{"Acelerar", "Acelerar", nullptr, 1, DrivingAction::Throttle,
                              kBottomRight, {-40, 40}, {200, 190}};
  const ButtonLayout brake{"Freio", "Freio", MobileController0::kBackwardTag, -1, DrivingAction::Brake,
                           kBottomRight, {-260, 40}, {170, 150}};
  const ButtonLayout throttleWheelie{"Acelerar + grau", "Acelerar + grau", nullptr, 1,
                                     DrivingAction::ThrottleWheelie, kBottomRight, {-40, 250}, {200, 110}};
  const ButtonLayout revCut{"Corte", "Corte", nullptr, 1, DrivingAction::RevCut,
                            kBottomRight, {-260, 210}, {170, 90}};

  PlayScreenControls& controls = game.context().get<PlayScreenControls>();
  addButton(game, screen, left);
  addButton(game, screen, right);
  controls.wheelie = addButton(game, screen, wheelie);
  controls.forward = addButton(game, screen, throttle);
  addButton(game, screen, brake);
  controls.wheelie1 = addButton(game, screen, throttleWheelie);
  controls.corte = addButton(game, screen, revCut);
  addSpeedReadout(game, screen, controls);

  registerControlsFitting(game);
  return canvas.gameObject();
}

}  // namespace rl
