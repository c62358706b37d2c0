#pragma once
// A modal notice with a title, a message and an OK button. It is built of
// child widgets made when it wakes ("Title" and "Message" Text, an "OK" Button
// with a Text label), so tests press okButton() like any other button. Its
// panel blocks the pointers to what lies under it. OK raises onOk and hides
// the box (deactivates its object). The keyboard and the pad stay inside it
// while it shows (a NavigationScope), and back answers it like OK. Its size is its RectTransform's (about
// 640 x 340 canvas units suits the built-in layout).
#include <string>

#include "engine/ui/ui_element.h"

namespace rl {

class Button;
class Text;

class MessageBox : public UiElement {
 public:
  UiEvent<> onOk;

  /// Sets the texts and shows the box (activates its object).
  void show(std::string title, std::string message);
  void hide();

  /// The parts; nullptr before awake().
  Text* title() const { return title_.get(); }
  Text* message() const { return message_.get(); }
  Button* okButton() const { return ok_.get(); }

  void awake() override;
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 private:
  Ref<Text> title_;
  Ref<Text> message_;
  Ref<Button> ok_;
};

}  // namespace rl
