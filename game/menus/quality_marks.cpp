/*
 * Recolours every label each frame by comparing its index with the current quality level, so
 * changes made elsewhere show up too.
 */
#include "game/menus/quality_marks.h"

#include "engine/core/game.h"
#include "engine/render/quality.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_style.h"

namespace rl {

void QualityMarks::update() {
  const int current = game().context().get<QualitySettings>().level();
  for (int level = 0; level < static_cast<int>(labels.size()); ++level)
    if (Text* label = labels[level].get()) label->color = level == current ? ui_style::kAccent : ui_style::kText;
}

}  // namespace rl
