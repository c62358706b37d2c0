#pragma once
// A vertically scrolling list: its rectangle is the viewport, its content is a
// child object "Content" with a VerticalLayout, made when the list wakes; put
// the rows under content(). Rows outside the viewport are neither drawn nor hit.
//
// value() is the vertical scroll bar's value: 1 with the top of the content in
// view, falling to 0 when scrolled to the end (1 whenever everything fits).
// Dragging (from anywhere on the list, rows included; a drag cancels the click
// on the row it started on) and the mouse wheel scroll it. onValueChanged(value)
// is raised whenever the value changes: by scrolling, by setValue(), or when
// rows come and go (checked each frame).
#include "engine/ui/ui_element.h"

namespace rl {

class VerticalLayout;

class ScrollList : public UiElement {
 public:
  UiEvent<float> onValueChanged;

  /// Canvas units scrolled per wheel step.
  float wheelStep = 60;

  /// The row container; nullptr before awake().
  Transform* content() const;
  VerticalLayout* layout() const { return layout_.get(); }

  float value() const;
  void setValue(float value);
  /// Canvas units scrolled down from the top.
  float offset() const { return offset_; }
  /// Largest offset: content height beyond the viewport (0 when it fits).
  float maxOffset() const;

  /// Lays the rows out, keeps the offset in range, and raises onValueChanged
  /// if the value moved. Done every frame; call it to see rows added this frame.
  void refresh();
  /// Scrolls the least that brings the screen rectangle `r` (a row's) into
  /// the viewport; a row taller than the viewport shows its top.
  void scrollIntoView(const Rect& r);

  bool takesDrag() const override { return true; }
  bool takesScroll() const override { return true; }
  bool clipsChildren() const override { return true; }
  void awake() override;
  void lateUpdate() override { refresh(); }
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void dragged(const PointerEvent& e) override;
  void scrolled(float steps) override;

 private:
  void scrollTo(float offset);
  void placeContent();

  Ref<VerticalLayout> layout_;
  float offset_ = 0;
  float notifiedValue_ = 1;
};

}  // namespace rl
