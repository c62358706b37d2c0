/*
 * Stores colours and keywords as short lists searched by name, and derives from them the values
 * that are drawn. Setters keep what they are given, even above 1; only drawnColor() and
 * drawnEmission() bring it into range.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/math/scalar.h"

namespace rl {

namespace {
Color clamped(Color c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

// Scales an over-bright colour down until its brightest channel is 1, so an
// amber of (255, 150, 0) still draws amber instead of saturating to yellow.
Color broughtIntoRange(Color c) {
  float peak = std::max({c.r, c.g, c.b});
  // An emission of (4, 2, 1) becomes (1, 0.5, 0.25). Alpha is not scaled, and the clamp afterwards
  // removes negative channels.
  if (peak > 1) c = {c.r / peak, c.g / peak, c.b / peak, c.a};
  return clamped(c);
}
}  // namespace

Material::Material(std::string name, Color color) : name_(std::move(name)) {
  // Both built-in properties exist from the start, so color() finds its entry.
  colors_.emplace_back(std::string(kColor), color);
  colors_.emplace_back(std::string(kEmissionColor), Color::black());
}

Color Material::getColor(std::string_view property) const {
  for (const auto& [name, c] : colors_)
    if (name == property) return c;
  return Color::clear();
}

void Material::setColor(std::string_view property, Color c) {
  for (auto& [name, value] : colors_)
    if (name == property) {
      value = c;
      return;
    }
  // Reached only when the name is absent, which keeps names unique in the list.
  colors_.emplace_back(std::string(property), c);
}

bool Material::hasColor(std::string_view property) const {
  return std::any_of(colors_.begin(), colors_.end(),
                     [&](const auto& entry) { return entry.first == property; });
}

void Material::enableKeyword(std::string_view keyword) {
  // Without this check repeated calls would pile up copies of the keyword.
  if (!isKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::disableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

Color Material::drawnEmission() const {
  if (!isKeywordEnabled(kEmissionKeyword)) return Color::black();
  return broughtIntoRange(getColor(kEmissionColor));
}

// Each channel is clamped by itself, so unlike emission the hue can shift: (2, 1, 0.5) becomes (1,
// 1, 0.5).
Color Material::drawnColor() const { return clamped(color()); }

}  // namespace rl
