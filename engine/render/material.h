#pragma once
// Surface description drawn by a MeshRenderer: named colour properties and
// shader keywords. Materials are shared by reference (MaterialPtr); a
// renderer's materials() hands out copies private to it.
//
// Properties the forward shader reads:
//   "_Color"          main (albedo) colour, white by default
//   "_EmissionColor"  light the surface gives off, black by default; it may be
//                     far above 1; when drawn it is scaled down until its
//                     brightest channel is 1 (keeping its hue), then clamped
//   keyword "_EMISSION"  emission is drawn only while it is enabled
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"

namespace rl {

class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";
  static constexpr std::string_view kEmissionKeyword = "_EMISSION";

  explicit Material(std::string name = "Material", Color color = Color::white());

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  /// The main colour, "_Color".
  Color color() const { return getColor(kColor); }
  void setColor(Color c) { setColor(kColor, c); }

  /// A named colour property; an unknown name reads as transparent black.
  Color getColor(std::string_view property) const;
  void setColor(std::string_view property, Color c);
  bool hasColor(std::string_view property) const;

  void enableKeyword(std::string_view keyword);
  void disableKeyword(std::string_view keyword);
  bool isKeywordEnabled(std::string_view keyword) const;

  /// What the shader adds as emitted light while "_EMISSION" is enabled
  /// (black otherwise): "_EmissionColor" brought into 0..1 keeping its hue.
  Color drawnEmission() const;
  /// The main colour clamped to 0..1, as drawn.
  Color drawnColor() const;

 private:
  std::string name_;
  std::vector<std::pair<std::string, Color>> colors_;  // few entries: a list beats a map
  std::vector<std::string> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

/// A new material with the same name, properties and keywords.
inline MaterialPtr copyOf(const Material& m) { return std::make_shared<Material>(m); }

}  // namespace rl
