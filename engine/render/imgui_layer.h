#pragma once
// The game's Dear ImGui context: the UI layer draws its canvases into it from
// Renderer overlays, and tests press it through rl::Input exactly as players
// do through the window (pointer, first touch, keys and typed text all come
// from Input, in both the windowed and the headless game).
//
// ImGui keeps one "current context" per process; every entry point here makes
// this game's context current first, so several games can each have one.
// Created on first use: a game that never draws UI pays nothing.
//
// Coordinates are the game's screen pixels (Input::screenSize()), origin top
// left, with no extra framebuffer scale.
#include <functional>
#include <vector>

struct ImFont;
struct ImGuiContext;
struct ImDrawData;

namespace rl {

class Input;
class Log;

class ImGuiLayer {
 public:
  /// DejaVu Sans, the face every UI text uses (fonts-dejavu-core).
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// Sizes the font is rasterised at; font(size) picks among them.
  static constexpr float kFontSizes[] = {16, 24, 32, 48};

  explicit ImGuiLayer(Log& log);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  bool created() const { return context_ != nullptr; }
  /// Creates the context (fonts included) when needed and makes it current.
  ImGuiContext* context();
  void makeCurrent();
  /// The loaded face closest above `pixelSize` (the largest for bigger sizes),
  /// to draw at `pixelSize` with ImDrawList::AddText(font, pixelSize, ...).
  /// The built-in ASCII font when DejaVu Sans could not be loaded.
  ImFont* font(float pixelSize);

  /// Called before each ImGui::NewFrame, e.g. the SDL platform backend's.
  void setPlatformNewFrame(std::function<void()> hook) { platformNewFrame_ = std::move(hook); }

  bool frameOpen() const { return frameOpen_; }
  /// Starts an ImGui frame of `dt` seconds fed from `input`.
  void beginFrame(float dt, const Input& input, const std::function<void()>& rendererNewFrame);
  /// Ends the frame; the draw data lives until the next beginFrame.
  ImDrawData* endFrame();

 private:
  void create();
  void loadFonts();
  void feedInput(const Input& input);

  Log& log_;
  ImGuiContext* context_ = nullptr;
  std::vector<ImFont*> fonts_;  // one per kFontSizes entry
  std::function<void()> platformNewFrame_;
  bool frameOpen_ = false;
};

}  // namespace rl
