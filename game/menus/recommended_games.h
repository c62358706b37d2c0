#pragma once
// RecommendedGames: the menu's "recommended games" panel's data. On its
// first frame it shows the bundled catalogue, then the last feed it kept in
// its cache folder, then fetches the feed at `feedUrl` (when set) and each
// entry's picture, keeping what arrived in the cache for the next start.
//
// Everything fetched is bounded: a timeout per request, a cap on the answer's
// size (engine/services), pictures decoded only up to kMaxPictureSide pixels
// a side. A feed that does not arrive or does not parse leaves what is shown;
// a picture that does not arrive, does not decode or is too large shows a
// placeholder. Requests still running when the menu is left are abandoned.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/sprite.h"
#include "game/menus/game_catalogue.h"

namespace rl {

namespace services {
class ServiceHttp;
}

class RecommendedGames : public Behaviour {
 public:
  static constexpr int kMaxPictureSide = 512;

  struct Entry {
    RecommendedGame game;
    /// Null while its picture is on its way.
    SpritePtr picture;
  };

  // ---- authored -------------------------------------------------------------------------------------
  std::string feedUrl;
  std::filesystem::path bundledFeed;
  std::filesystem::path cacheFolder;
  std::chrono::milliseconds timeout{5000};
  /// Called on the main thread whenever an entry or a picture changes.
  std::function<void()> onChanged;

  RecommendedGames();
  ~RecommendedGames() override;

  const std::vector<Entry>& entries() const { return entries_; }
  /// The picture shown where one could not be had.
  static SpritePtr placeholder();

  void start() override;

 private:
  bool show(const std::string& feedText);
  void fetchFeed();
  void fetchPicture(size_t index);
  void setPicture(size_t index, const std::string& pngBytes, bool keep);
  std::filesystem::path cachedPicture(const std::string& address) const;

  std::vector<Entry> entries_;
  std::unique_ptr<services::ServiceHttp> http_;
};

}  // namespace rl
