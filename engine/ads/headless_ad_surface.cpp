/*
 * Keeps the banners and the one full-screen ad in memory with their callbacks, which the press
 * methods then run. Showing into an occupied id or slot replaces the entry without calling its
 * callbacks.
 */
#include "engine/ads/headless_ad_surface.h"

#include <utility>

namespace rl::ads {

void HeadlessAdSurface::showBanner(SurfaceId id, const HouseAd& ad, AdPosition position, AdSize size,
                                   std::function<void()> clicked) {
  banners_[id] = {ad, position, size, std::move(clicked)};
}

void HeadlessAdSurface::removeBanner(SurfaceId id) { banners_.erase(id); }

void HeadlessAdSurface::showFullScreen(const HouseAd& ad, std::function<void()> clicked,
                                       std::function<void()> closed) {
  fullScreen_ = ShownFullScreen{ad, std::move(clicked), std::move(closed)};
}

bool HeadlessAdSurface::pressLink() {
  if (!fullScreen_) return false;
  // Run from a copy, since the handler may close the ad and so destroy the stored function during
  // the call.
  auto clicked = fullScreen_->clicked;
  clicked();
  return true;
}

bool HeadlessAdSurface::pressClose() {
  if (!fullScreen_) return false;
  auto closed = std::move(fullScreen_->closed);
  // Emptied before the callback runs, so an ad that the close handler shows is not erased
  // afterwards.
  fullScreen_.reset();
  closed();
  return true;
}

bool HeadlessAdSurface::pressBanner(SurfaceId id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return false;
  auto clicked = it->second.clicked;
  clicked();
  return true;
}

}  // namespace rl::ads
