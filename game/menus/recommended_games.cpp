/*
 * Fills a list of recommended games from the best catalogue at hand, then fetches their pictures.
 * start shows the bundled feed, lets a cached one replace it, and asks the network for a newer one
 * if a usable address is set. Pictures wait for that answer, whether it succeeds or fails, and
 * come from the disk cache before the network. onChanged fires after each new list and each
 * picture.
 */
#include "game/menus/recommended_games.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/core/game.h"
#include "engine/core/link_opener.h"
#include "engine/core/ref.h"
#include "engine/render/png_reader.h"
#include "engine/services/service_http.h"

namespace rl {
namespace {

constexpr size_t kMaxFileBytes = 1 << 20;  // as large as an answer the services' client takes
constexpr long kOk = 200;

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::error_code ec;
  // On failure file_size returns the largest possible value, so an unreadable size is refused by
  // the same comparison as a file above 1 MiB.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kMaxFileBytes)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  return in.bad() ? std::nullopt : std::optional<std::string>(std::move(text));
}

/// Writes through a temporary file, so a cut-short write never leaves half a file behind.
void keepInCache(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    // The block closes the stream before the rename, so buffered bytes reach the file first. A
    // failed write returns early and leaves the previous cached file in place.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return;
  }
  std::filesystem::rename(partial, path, ec);
}

// The result names files on disk, so it must stay the same between runs, which std::hash does not
// promise. Changing either constant would orphan the pictures already cached.
uint64_t fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

SpritePtr spriteOf(const PixelImage& image, const std::string& name) {
  return std::make_shared<const Sprite>(Sprite{name, image.width, image.height, image.pixels});
}

}  // namespace

RecommendedGames::RecommendedGames() = default;
RecommendedGames::~RecommendedGames() = default;

SpritePtr RecommendedGames::placeholder() {
  // A dim tile with a lighter frame.
  static const SpritePtr tile = [] {
    constexpr int side = 32;
    Sprite s{"sem imagem", side, side, std::vector<uint8_t>(side * side * 4)};
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        bool frame = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
        // Four bytes per pixel, row by row: x = 1, y = 2 starts at (2 * 32 + 1) * 4 = 260.
        uint8_t* p = &s.rgba[(y * side + x) * 4];
        p[0] = p[1] = p[2] = frame ? 150 : 70;
        p[3] = 255;
      }
    return std::make_shared<const Sprite>(std::move(s));
  }();
  return tile;
}

void RecommendedGames::start() {
  if (auto bundled = readFile(bundledFeed)) show(*bundled);
  if (auto cached = readFile(cacheFolder / "feed.json")) show(*cached);
  // Must exist before either path below, since fetchFeed and fetchPicture both send through it.
  http_ = std::make_unique<services::ServiceHttp>(game().tasks());
  if (!feedUrl.empty() && isOpenableLink(feedUrl)) {
    fetchFeed();
    return;
  }
  for (size_t i = 0; i < entries_.size(); ++i) fetchPicture(i);
}

bool RecommendedGames::show(const std::string& feedText) {
  std::string error;
  std::vector<RecommendedGame> games = parseCatalogue(feedText, error);
  // An empty result leaves the current list alone, so a bad feed never wipes a good one.
  if (games.empty()) {
    game().log().info("Jogos recomendados: " + (error.empty() ? std::string("the catalogue is empty") : error));
    return false;
  }
  entries_.clear();
  for (RecommendedGame& g : games) entries_.push_back({std::move(g), nullptr});
  if (onChanged) onChanged();
  return true;
}

void RecommendedGames::fetchFeed() {
  services::HttpCall call{.method = "GET", .url = feedUrl, .timeout = timeout};
  // The answer may arrive after this object is destroyed, so the callback holds a Ref and checks
  // it instead of capturing this.
  http_->send(std::move(call), [self = Ref<RecommendedGames>(this)](services::HttpAnswer answer) {
    RecommendedGames* games = self.get();
    if (!games) return;
    // The feed is cached only after show has accepted it, so an unusable answer cannot replace the
    // last good copy.
    if (answer.status == kOk && games->show(answer.body)) keepInCache(games->cacheFolder / "feed.json", answer.body);
    else
      games->game().log().info("Jogos recomendados: the feed did not arrive (" +
                               (answer.transportError.empty() ? "status " + std::to_string(answer.status)
                                                              : answer.transportError) +
                               "); showing the catalogue at hand");
    for (size_t i = 0; i < games->entries_.size(); ++i) games->fetchPicture(i);
  });
}

std::filesystem::path RecommendedGames::cachedPicture(const std::string& address) const {
  return cacheFolder / ("picture-" + std::to_string(fnv1a(address)) + ".png");
}

void RecommendedGames::fetchPicture(size_t index) {
  // Copied because the callback outlives this call and entries_ may be replaced before the answer
  // arrives.
  const std::string address = entries_[index].game.picture;
  if (address.empty()) {
    setPicture(index, {}, false);
    return;
  }
  if (auto cached = readFile(cachedPicture(address))) {
    // The bytes came from the cache, so keep is false and they are not written back.
    setPicture(index, *cached, false);
    return;
  }
  services::HttpCall call{.method = "GET", .url = address, .timeout = timeout};
  http_->send(std::move(call), [self = Ref<RecommendedGames>(this), address](services::HttpAnswer answer) {
    RecommendedGames* games = self.get();
    if (!games) return;
    // The list may have been replaced meanwhile: the picture goes to whichever entries still want it.
    for (size_t i = 0; i < games->entries_.size(); ++i)
      if (games->entries_[i].game.picture == address)
        games->setPicture(i, answer.status == kOk ? answer.body : std::string(), /*keep=*/answer.status == kOk);
  });
}

void RecommendedGames::setPicture(size_t index, const std::string& pngBytes, bool keep) {
  Entry& entry = entries_[index];
  std::string error;
  std::optional<PixelImage> image;
  // Empty bytes mean there is no picture to decode: the placeholder is set without a log line.
  // Bytes that fail to decode get the placeholder and a log line.
  if (!pngBytes.empty())
    image = decodePNG({reinterpret_cast<const uint8_t*>(pngBytes.data()), pngBytes.size()}, kMaxPictureSide, error);
  if (image) {
    entry.picture = spriteOf(*image, entry.game.title);
    // Saved only after decoding succeeded, so the network's broken images never enter the cache.
    if (keep) keepInCache(cachedPicture(entry.game.picture), pngBytes);
  } else {
    if (!pngBytes.empty()) game().log().info("Jogos recomendados: " + entry.game.title + ": " + error);
    entry.picture = placeholder();
  }
  if (onChanged) onChanged();
}

}  // namespace rl
