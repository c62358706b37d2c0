// Input fields: the displayed label with its end marker, typing, limits and
// the end of an edit.
#include "engine/ui/input_field.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

/// UTF-16 code units of a UTF-8 text (what a label's length counts elsewhere in the game).
size_t utf16Length(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    // Plain char may be signed, and a lead byte of 0x80 or more would then be negative and pass
    // the first comparison below.
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how long the sequence is. This expects valid UTF-8 with i on a lead
    // byte; a stray continuation byte would be taken for the start of a two-byte character.
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Only four-byte sequences encode code points above U+FFFF, which take a surrogate pair in
    // UTF-16. The marker U+200B is three bytes but one unit.
    n += len == 4 ? 2 : 1;
    i += len;
  }
  return n;
}

// Both lists grow for the whole test and are not cleared between steps, so an expected list holds
// everything reported since the start.
struct InputFieldFixture : UiFixture {
  InputField& name = widget<InputField>("ServerName", {100, 300}, {400, 70});
  std::vector<std::string> changes, ends;

  InputFieldFixture() {
    name.onValueChanged.addListener([this](const std::string& t) { changes.push_back(t); });
    name.onEndEdit.addListener([this](const std::string& t) { ends.push_back(t); });
  }
  // This is the text as displayed, end marker included, where name.text() leaves the marker out.
  std::string label() const { return name.textComponent()->text; }
};

TEST_F(InputFieldFixture, TheLabelShowsTheTextFollowedByAZeroWidthSpace) {
  struct Case {
    std::string text;
    size_t labelUnits;  // UTF-16 code units of the label
  } cases[] = {
      {"", 1},         // only the end marker
      {"a", 2},        // one visible character and the marker
      {"Moto_1", 7},
      {"motoção", 8},  // accents are one unit each
  };
  for (const Case& c : cases) {
    // In the first case the field is empty already, so the marker has to be there without any
    // change of text. "motoção" has 7 characters in 9 bytes; with the marker that is 12 bytes but
    // 8 units.
    name.setText(c.text);
    EXPECT_EQ(label(), c.text + "\u200B");
    EXPECT_EQ(utf16Length(label()), c.labelUnits) << c.text;
    EXPECT_EQ(name.text(), c.text) << "text() has no marker";
  }
}

TEST_F(InputFieldFixture, TypingNeedsFocusAndNotifiesEachChange) {
  input.type("ignored");
  EXPECT_EQ(name.text(), "");
  input.typeInto(name, "Olá");
  EXPECT_TRUE(name.focused());
  input.type(" mundo");
  EXPECT_EQ(name.text(), "Olá mundo");
  EXPECT_EQ(label(), "Olá mundo\u200B");
  // One entry for each piece of text typed, not for each character, and none for the text that was
  // typed without focus.
  EXPECT_EQ(changes, (std::vector<std::string>{"Olá", "Olá mundo"}));
}

TEST_F(InputFieldFixture, BackspaceRemovesWholeCharacters) {
  input.typeInto(name, "pão");
  // "ã" takes two bytes in UTF-8, so removing a single byte would leave a broken character behind.
  input.backspace();
  EXPECT_EQ(name.text(), "pã");
  input.backspace();
  EXPECT_EQ(name.text(), "p");
  input.backspace();
  // One Backspace more than there are characters: on an empty field it does nothing.
  input.backspace();
  EXPECT_EQ(name.text(), "");
  EXPECT_EQ(label(), "\u200B");
}

TEST_F(InputFieldFixture, CharacterLimitCountsCharacters) {
  name.characterLimit = 4;
  // "ação!" is 5 characters in 7 bytes. A limit of 4 keeps "ação", which is 6 bytes, so counting
  // bytes would cut it short.
  input.typeInto(name, "ação!");
  EXPECT_EQ(name.text(), "ação");
  input.type("x");
  EXPECT_EQ(name.text(), "ação");
  name.setText("abcdef");
  EXPECT_EQ(name.text(), "abcd");
}

TEST_F(InputFieldFixture, PressingElsewhereOrSubmittingEndsTheEdit) {
  Button& other = widget<Button>("Host", {700, 300}, {200, 70});
  int submits = 0;
  name.onSubmit.addListener([&](const std::string&) { ++submits; });

  input.typeInto(name, "Sala");
  // Pressing another widget ends the edit without submitting; the count of 1 further down comes
  // from submit() alone.
  input.click(other);
  EXPECT_FALSE(name.focused());
  EXPECT_EQ(ends, std::vector<std::string>{"Sala"});

  // Focusing the field again keeps its text and typing adds to the end, hence "Sala2".
  input.typeInto(name, "2");
  input.submit();
  EXPECT_EQ(submits, 1);
  EXPECT_FALSE(name.focused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Sala", "Sala2"}));
  input.submit();
  EXPECT_EQ(submits, 1) << "nothing to submit without focus";
}

TEST_F(InputFieldFixture, OnlyOneFieldIsFocusedAtATime) {
  InputField& other = widget<InputField>("Chat", {100, 100}, {400, 70});
  input.click(name);
  input.click(other);
  EXPECT_FALSE(name.focused());
  EXPECT_TRUE(other.focused());
  input.type("oi");
  EXPECT_EQ(other.text(), "oi");
  EXPECT_EQ(name.text(), "");
}

TEST_F(InputFieldFixture, SetTextWithoutNotifyAndThePlaceholder) {
  name.placeholder()->text = "Nome da sala";
  EXPECT_TRUE(name.placeholder()->gameObject().activeSelf());
  // Skips only the listeners: the label and the placeholder are still brought up to date.
  name.setTextWithoutNotify("Guest");
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(label(), "Guest\u200B");
  EXPECT_FALSE(name.placeholder()->gameObject().activeSelf());
  name.setText("Guest");
  EXPECT_TRUE(changes.empty()) << "an unchanged text does not notify";
}

TEST_F(InputFieldFixture, TextTypedInTheWindowReachesTheFocusedField) {
  input.click(name);
  game.input().addText("ç");
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_EQ(name.text(), "ç");
  // The key is down for one frame and up for the next, and this removes one character.
  game.input().setKey(Key::Backspace, true);
  game.frame(kFrame);
  game.input().setKey(Key::Backspace, false);
  game.frame(kFrame);
  EXPECT_EQ(name.text(), "");
  game.input().setKey(Key::Return, true);
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_FALSE(name.focused());
}

TEST_F(InputFieldFixture, TypingAndDeletingInOneSlowFrameKeepTheirOrder) {
  input.click(name);
  game.input().addText("27015");
  game.frame(kFrame);
  game.frame(kFrame);
  ASSERT_EQ(name.text(), "27015");
  // A slow frame gathers five Backspaces and then the new port, typed fast.
  for (int i = 0; i < 5; ++i) {
    game.input().setKey(Key::Backspace, true);
    // Each pair goes down and up before any frame runs, so looking only at the key's state in the
    // frame would miss all five.
    game.input().setKey(Key::Backspace, false);
  }
  game.input().addText("27100");
  game.input().setKey(Key::Backspace, true);
  // A repeat deletes again without a release in between. The text goes from 27015 to empty, to
  // 27100, to 271 after these two deletes, and to 27199. Adding all 12 characters first and then
  // deleting 7 would leave 27015, the old port.
  game.input().setKey(Key::Backspace, true, /*repeat=*/true);
  game.input().setKey(Key::Backspace, false);
  game.input().addText("99");
  game.frame(kFrame);
  EXPECT_EQ(name.text(), "27199") << "each edit where it came, not all text first and the deletes after";
}

TEST_F(InputFieldFixture, KeysTypedIntoAFocusedFieldDriveNothingElse) {
  input.click(name);
  game.frame(kFrame);
  game.input().setKey(Key::W, true);
  game.input().addText("w");
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_EQ(name.text(), "w");
  EXPECT_FALSE(game.input().key(Key::W)) << "the letter went to the field";
  EXPECT_FALSE(game.input().anyKey());
  EXPECT_EQ(game.input().axis("Vertical"), 0);
  // W is still down here. Its state was held back from the game and not forgotten, so it shows up
  // again without a new press.
  name.deactivate();
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_TRUE(game.input().key(Key::W)) << "a key still held reads held once the field lets go";
}

}  // namespace
}  // namespace rl
