#include "game/content/screens/chat_console_screen.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/vertical_layout.h"
#include "game/session/console.h"

namespace rl {
namespace {

constexpr Vec2 kConsoleSize{420, 196};
/// The open console hangs under "Sair" and the "Chat" button, left of the map.
constexpr Vec2 kOpenAt{-60, -100};
/// Where the closed console waits: above the screen, out of sight and out of reach.
constexpr Vec2 kClosedAt{-60, 4000};
constexpr float kLineHeight = 26;
/// Longest typed message, in code points; the message itself is cut to its 509 bytes.
constexpr int kTypedMessageLimit = 509;

GameObject& buildChatLine(Game& game) {
  GameObject& line = game.create(kChatLineTemplateId);
  line.addComponent<RectTransform>().place({0.5f, 1}, {0, 0}, {0, kLineHeight});
  Text& text = line.addComponent<Text>();
  text.fontSize = 19;
  text.alignment = TextAnchor::MiddleLeft;
  text.wrap = false;
  text.outlineWidth = 1.5f;
  return line;
}

/// Scrolls the list to its newest line whenever lines come, if it showed the newest before.
class FollowNewestLine : public Behaviour {
 public:
  Ref<ScrollList> list;

  void update() override {
    ScrollList* l = list.get();
    Transform* lines = l ? l->content() : nullptr;
    if (!lines || lines->childCount() == shownLines_) return;
    shownLines_ = lines->childCount();
    const bool showedNewest = l->value() <= 0.01f || l->maxOffset() == 0;
    l->refresh();
    if (showedNewest) l->setValue(0);
  }

 private:
  int shownLines_ = 0;
};

/// "Chat" opens and closes the console; while closed it counts the lines that came.
class ChatToggle : public Behaviour {
 public:
  Ref<RectTransform> console;
  Ref<ScrollList> lines;
  Ref<Text> label;

  void toggle() {
    open_ = !open_;
    if (RectTransform* r = console.get()) r->anchoredPosition = open_ ? kOpenAt : kClosedAt;
    unread_ = 0;
    show();
  }
  void update() override {
    Transform* shown = lines.get() ? lines->content() : nullptr;
    const int count = shown ? shown->childCount() : 0;
    if (count > seen_ && !open_) unread_ += count - seen_;
    if (count != seen_) show();
    seen_ = count;
  }

 private:
  void show() {
    if (Text* t = label.get()) t->text = unread_ > 0 ? "Chat (" + std::to_string(unread_ > 99 ? 99 : unread_) + ")" : "Chat";
  }
  bool open_ = false;
  int seen_ = 0;
  int unread_ = 0;
};

}  // namespace

GameObject& addChatConsole(Game& game, GameObject& screen) {
  game.templates().add(kChatLineTemplateId, buildChatLine);
  auto& backdrop = createWidget<Image>(game, "Console", screen.transform(), {0.5f, 1}, kClosedAt, kConsoleSize);
  backdrop.color = {0.05f, 0.06f, 0.09f, 0.45f};
  backdrop.rounding = 8;
  backdrop.raycastTarget = false;
  Transform& root = backdrop.transform();

  auto& lines = createWidget<ScrollList>(game, "Linhas", root, {0.5f, 1}, {0, -4}, {kConsoleSize.x - 8, 136});
  lines.gameObject().addComponent<FollowNewestLine>().list = Ref<ScrollList>(&lines);
  auto& send = createWidget<Button>(game, "Enviar", root, {1, 0}, {-4, 4}, {100, 46});
  addLabel(send, "Enviar", 22);
  auto& typed = createWidget<InputField>(game, "Mensagem", root, {0, 0}, {4, 4}, {kConsoleSize.x - 116, 46});
  typed.characterLimit = kTypedMessageLimit;

  Console& console = backdrop.gameObject().addComponent<Console>();
  console.TextBoxPrefab = kChatLineTemplateId;
  send.onClick.addListener([&console] { console.MessageSend(); });
  typed.onSubmit.addListener([&console](const std::string&) { console.MessageSend(); });

  auto& open = createWidget<Button>(game, "Chat", screen.transform(), {0.5f, 1}, {20, -14}, {110, 44});
  Text& caption = addLabel(open, "Chat", 22);
  ChatToggle& toggle = open.gameObject().addComponent<ChatToggle>();
  toggle.console = backdrop.gameObject().getComponent<RectTransform>();
  toggle.lines = Ref<ScrollList>(&lines);
  toggle.label = Ref<Text>(&caption);
  open.onClick.addListener([&toggle] { toggle.toggle(); });
  return backdrop.gameObject();
}

}  // namespace rl
