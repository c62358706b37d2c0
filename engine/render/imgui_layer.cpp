#include "engine/render/imgui_layer.h"

#include <imgui.h>

#include <filesystem>

#include "engine/core/input.h"
#include "engine/core/log.h"

namespace rl {

namespace {

// Basic Latin, Latin-1 and Latin Extended-A (every letter of Portuguese and
// its neighbours), general punctuation (the zero-width space that ends input
// labels, dashes, quotes, ellipsis) and the euro sign.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F,
                                    0x20AC, 0x20AC, 0};

// Input keys ImGui's text fields and navigation need, by ImGuiKey slot.
struct KeyBinding {
  ImGuiKey_ slot;
  Key key;
};
constexpr KeyBinding kKeyBindings[] = {
    {ImGuiKey_Tab, Key::Tab},          {ImGuiKey_LeftArrow, Key::Left},
    {ImGuiKey_RightArrow, Key::Right}, {ImGuiKey_UpArrow, Key::Up},
    {ImGuiKey_DownArrow, Key::Down},   {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Space, Key::Space},      {ImGuiKey_Enter, Key::Return},
    {ImGuiKey_Escape, Key::Escape},    {ImGuiKey_A, Key::A},
    {ImGuiKey_C, Key::C},              {ImGuiKey_V, Key::V},
    {ImGuiKey_X, Key::X},              {ImGuiKey_Y, Key::Y},
    {ImGuiKey_Z, Key::Z},
};

}  // namespace

ImGuiLayer::ImGuiLayer(Log& log) : log_(log) {}

ImGuiLayer::~ImGuiLayer() {
  if (context_) ImGui::DestroyContext(context_);
}

ImGuiContext* ImGuiLayer::context() {
  if (!context_) create();
  makeCurrent();
  return context_;
}

void ImGuiLayer::makeCurrent() {
  if (context_) ImGui::SetCurrentContext(context_);
}

void ImGuiLayer::create() {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  loadFonts();
}

void ImGuiLayer::loadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  if (std::filesystem::exists(kFontPath)) {
    for (float size : kFontSizes)
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(kFontPath, size, nullptr, kGlyphRanges))
        fonts_.push_back(f);
  }
  if (fonts_.size() != std::size(kFontSizes)) {
    log_.error(std::string("UI font ") + kFontPath + " not found; text falls back to ASCII");
    io.Fonts->Clear();
    fonts_.assign(1, io.Fonts->AddFontDefault());
  }
  // Building here means a headless game can start frames without a renderer.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

ImFont* ImGuiLayer::font(float pixelSize) {
  context();
  for (ImFont* f : fonts_)
    if (f->FontSize >= pixelSize) return f;
  return fonts_.back();
}

void ImGuiLayer::feedInput(const Input& input) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {input.screenSize().x, input.screenSize().y};
  io.DisplayFramebufferScale = {1, 1};
  // One pointer for ImGui: the mouse, or the first finger while one is down.
  bool mouseHeld = false;
  for (int b = 0; b < 3; ++b) mouseHeld |= input.mouseButton(b);
  const auto& touches = input.touches();
  if (!mouseHeld && !touches.empty()) {
    const Touch& t = touches.front();
    io.MousePos = {t.position.x, t.position.y};
    io.MouseDown[0] = t.phase != Touch::Ended;
    io.MouseDown[1] = io.MouseDown[2] = false;
  } else {
    io.MousePos = {input.pointerPosition().x, input.pointerPosition().y};
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = input.mouseButton(b);
  }
  // Set every frame: a platform backend's init installs a key map of its own.
  for (const KeyBinding& kb : kKeyBindings) {
    io.KeyMap[kb.slot] = static_cast<int>(kb.key);
    io.KeysDown[static_cast<int>(kb.key)] = input.key(kb.key);
  }
  io.KeyCtrl = input.key(Key::LeftCtrl);
  io.KeyShift = input.key(Key::LeftShift);
  io.KeyAlt = io.KeySuper = false;
  if (!input.text().empty()) io.AddInputCharactersUTF8(input.text().c_str());
}

void ImGuiLayer::beginFrame(float dt, const Input& input,
                            const std::function<void()>& rendererNewFrame) {
  context();
  if (frameOpen_) ImGui::EndFrame();
  if (rendererNewFrame) rendererNewFrame();
  if (platformNewFrame_) platformNewFrame_();
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = dt > 0 ? dt : 1.f / 60;
  feedInput(input);
  ImGui::NewFrame();
  frameOpen_ = true;
}

ImDrawData* ImGuiLayer::endFrame() {
  if (!frameOpen_) return nullptr;
  makeCurrent();
  ImGui::Render();
  frameOpen_ = false;
  return ImGui::GetDrawData();
}

}  // namespace rl
