#pragma once
// NameSelect: the rider's name field in the menu. A name of 2 to 32
// characters (code points) is stored; any other length is refused and the
// warning shows until a valid name is saved.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;
class InputField;

class NameSelect : public Behaviour {
 public:
  static constexpr int kMinLength = 2;
  static constexpr int kMaxLength = 32;

  Ref<InputField> name;
  Ref<GameObject> warning;

  /// Fills the field with the stored name ("Guest" when none).
  void start() override;
  void SaveName();
};

}  // namespace rl
