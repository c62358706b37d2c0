#pragma once
// A one-line text entry. A click focuses it; typed text is appended while it
// is focused (typing goes through UiInput, fed by the window's text input); a
// press elsewhere, hiding it or submit() ends the edit.
//
// The displayed label (textComponent(), a Text child made when the field
// wakes) always holds the text followed by one ZERO WIDTH SPACE (U+200B):
// code that reads the label rather than text() sees that end marker, so an
// empty field's label is one code unit long. The marker is not drawn.
#include <string>
#include <string_view>

#include "engine/ui/ui_element.h"

namespace rl {

class Text;

class InputField : public UiElement {
 public:
  /// Every change of the text, with the new text.
  UiEvent<const std::string&> onValueChanged;
  /// The edit ended (focus lost or submitted), with the text.
  UiEvent<const std::string&> onEndEdit;
  /// Return was pressed while focused, with the text (before onEndEdit).
  UiEvent<const std::string&> onSubmit;

  /// Most code points the text may hold; 0 means no limit.
  int characterLimit = 0;

  const std::string& text() const { return text_; }
  /// Cut to characterLimit; raises onValueChanged when the text changes.
  void setText(std::string text);
  void setTextWithoutNotify(std::string text);
  /// The label that shows the text (with the end marker); nullptr before awake().
  Text* textComponent() const { return label_.get(); }
  /// Shown while the text is empty; nullptr before awake().
  Text* placeholder() const { return placeholder_.get(); }

  bool focused() const;
  void activate();
  /// Ends the edit: raises onEndEdit when it was focused.
  void deactivate();
  /// Typing while focused: appends at the end, as far as the limit allows.
  void insertText(std::string_view utf8);
  void deleteBackward();
  void submit();

  bool takesPress() const override { return true; }
  void awake() override;
  void onDisable() override { deactivate(); }
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void clicked(const PointerEvent&) override { activate(); }

 private:
  std::string limited(std::string_view text) const;
  void refreshLabels();

  std::string text_;
  Ref<Text> label_;
  Ref<Text> placeholder_;
};

}  // namespace rl
