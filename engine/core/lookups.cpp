/*
 * Keeps objects grouped by name and by tag, and components grouped by type, so that a lookup reads
 * one group. Names and tags use maps of buckets that appear with their first member and go with
 * their last; type registries, once made, stay. Removal takes two steps: willRemove() only notes
 * which groups are affected, and dropRemoved() later sweeps each of those once, however many
 * members leave. The sweep asks each member whether its destruction was requested, so removed
 * objects must still exist when it runs.
 */
#include "engine/core/lookups.h"

#include "engine/core/object.h"

namespace rl {

namespace {
constexpr uint64_t kSharedBit = uint64_t{1} << 63;
bool removing(const GameObject* o) { return o->destroyRequested(); }
bool removing(const Component* c) { return c->destroyRequested(); }
}  // namespace

Lookups::Lookups() = default;
Lookups::~Lookups() = default;

// ---- names and tags -----------------------------------------------------------------------------

void Lookups::add(Buckets& buckets, const std::string& key, GameObject& object, uint64_t reshapes) {
  auto found = buckets.find(key);
  // The bucket stores its own key and map, so dropRemoved() can erase it from a pointer alone. Map
  // elements do not move on a rehash, which keeps such pointers valid.
  if (found == buckets.end()) found = buckets.emplace(key, Bucket{key, &buckets, {}, false}).first;
  found->second.members.add(object, reshapes);
}

void Lookups::remove(Buckets& buckets, const std::string& key, GameObject& object) {
  auto found = buckets.find(key);
  if (found == buckets.end()) return;
  found->second.members.remove(object);
  // A bucket awaiting a sweep is kept even when empty, since pendingBuckets_ still points to it;
  // dropRemoved() erases it.
  if (found->second.members.empty() && !found->second.removalPending) buckets.erase(found);
}

void Lookups::objectMade(GameObject& object) {
  add(names_, object.name(), object, reshapes_);
  add(tags_, object.tag(), object, reshapes_);
}

void Lookups::renamed(GameObject& object, const std::string& oldName) {
  remove(names_, oldName, object);
  add(names_, object.name(), object, reshapes_);
}

void Lookups::retagged(GameObject& object, const std::string& oldTag) {
  remove(tags_, oldTag, object);
  add(tags_, object.tag(), object, reshapes_);
}

const std::vector<GameObject*>& Lookups::read(Buckets& buckets, std::string_view key) {
  auto found = buckets.find(key);
  // An unknown key yields the shared empty vector and makes no bucket.
  return found == buckets.end() ? none_ : found->second.members.inOrder(reshapes_);
}

const std::vector<GameObject*>& Lookups::named(std::string_view name) { return read(names_, name); }

const std::vector<GameObject*>& Lookups::tagged(std::string_view tag) { return read(tags_, tag); }

// ---- types --------------------------------------------------------------------------------------

Lookups::TypeRegistry& Lookups::addTypeRegistry(std::type_index type, Matcher matches) {
  const size_t index = typeList_.size();
  // The first 63 types (index 0 to 62) get a bit each; index 63 and later share bit 63. Sharing
  // costs only extra sweeps, because the sweep still tests each member.
  const uint64_t bit = index < 63 ? uint64_t{1} << index : kSharedBit;
  auto registry = std::make_unique<TypeRegistry>(TypeRegistry{matches, bit, {}, false});
  TypeRegistry& made = *registry;
  types_.emplace(type, std::move(registry));
  typeList_.push_back(&made);
  return made;
}

void Lookups::offer(TypeRegistry& registry, Component& component) {
  if (!registry.matches(component)) return;
  registry.members.add(component, reshapes_);
  // Records where the component is registered, so that its removal can pick out the registries to
  // sweep without matching types again.
  component.registryBits_ |= registry.bit;
}

void Lookups::componentAttached(Component& component) {
  for (TypeRegistry* registry : typeList_) offer(*registry, component);
}

// ---- removal ------------------------------------------------------------------------------------

void Lookups::markRemoval(Buckets& buckets, const std::string& key) {
  auto found = buckets.find(key);
  // Queuing a bucket once matters: a second entry would dangle after dropRemoved() erases the
  // bucket through the first.
  if (found == buckets.end() || found->second.removalPending) return;
  found->second.removalPending = true;
  pendingBuckets_.push_back(&found->second);
}

void Lookups::willRemove(GameObject& object) {
  markRemoval(names_, object.name());
  markRemoval(tags_, object.tag());
  for (const auto& component : object.components()) willRemove(*component);
}

void Lookups::willRemove(Component& component) { pendingTypeBits_ |= component.registryBits_; }

void Lookups::dropRemoved() {
  for (Bucket* bucket : pendingBuckets_) {
    bucket->members.eraseIf([](const GameObject* o) { return removing(o); });
    bucket->removalPending = false;
  }
  for (Bucket* bucket : pendingBuckets_) {
    if (!bucket->members.empty()) continue;
    // The key lives in the bucket that erasing destroys.
    const std::string key = bucket->key;
    bucket->owner->erase(key);
  }
  pendingBuckets_.clear();
  if (pendingTypeBits_ == 0) return;
  for (TypeRegistry* registry : typeList_)
    if (pendingTypeBits_ & registry->bit) registry->members.eraseIf([](const Component* c) { return removing(c); });
  pendingTypeBits_ = 0;
}

}  // namespace rl
