#pragma once
// Lookups: the registries behind Game's lookups by name, tag and component
// type, kept up to date by the game as objects and components are made,
// renamed, retagged, reparented and removed. Internal to engine/core.
//
// A type's registry is made on its first lookup (one pass over every object)
// and from then on every attached component is offered to each registry, so
// a lookup costs the members it holds, never the rest of the world. Members
// stay registered while inactive or being destroyed (readers filter them) and
// leave when they are removed at the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ordered_registry.h"
#include "engine/core/type_cast.h"

namespace rl {

class GameObject;

class Lookups {
 public:
  Lookups();
  ~Lookups();
  Lookups(const Lookups&) = delete;
  Lookups& operator=(const Lookups&) = delete;

  // ---- upkeep (called by Game) ------------------------------------------------------------------
  void objectMade(GameObject& object);
  void componentAttached(Component& component);
  void renamed(GameObject& object, const std::string& oldName);
  void retagged(GameObject& object, const std::string& oldTag);
  /// Something was reparented: registries re-check their order when next read.
  void treeReshaped() { ++reshapes_; }
  /// The object (with its components) or the component is about to be removed.
  void willRemove(GameObject& object);
  void willRemove(Component& component);
  /// Drops everything passed to willRemove() since the last call.
  void dropRemoved();

  // ---- reads (members in tree order, including inactive and destroy-requested ones) -------------
  const std::vector<GameObject*>& named(std::string_view name);
  const std::vector<GameObject*>& tagged(std::string_view tag);
  /// Components that are a T (by dynamic_cast, so derived types too). `everything` is every
  /// object of the game, read once when T is first asked for.
  template <class T, class Objects>
  const std::vector<Component*>& ofType(const Objects& everything) {
    auto found = types_.find(std::type_index(typeid(T)));
    TypeRegistry& registry = found != types_.end() ? *found->second
                                                   : makeTypeRegistry(typeid(T), &isA<T>, everything);
    return registry.members.inOrder(reshapes_);
  }

 private:
  using Matcher = bool (*)(const Component&);
  template <class T>
  static bool isA(const Component& c) {
    return castTo<const T>(&c) != nullptr;
  }

  struct Bucket;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Buckets = std::unordered_map<std::string, Bucket, Hash, std::equal_to<>>;
  struct Bucket {
    std::string key;
    Buckets* owner;
    OrderedRegistry<GameObject> members;
    bool removalPending = false;
  };
  struct TypeRegistry {
    Matcher matches;
    uint64_t bit;  // in Component::registryBits_; the last bit is shared by every later registry
    OrderedRegistry<Component> members;
    bool removalPending = false;
  };
  template <class Objects>
  TypeRegistry& makeTypeRegistry(std::type_index type, Matcher matches, const Objects& everything) {
    TypeRegistry& registry = addTypeRegistry(type, matches);
    for (const auto& object : everything)
      for (const auto& component : object->components()) offer(registry, *component);
    return registry;
  }
  TypeRegistry& addTypeRegistry(std::type_index type, Matcher matches);
  void offer(TypeRegistry& registry, Component& component);
  static void add(Buckets& buckets, const std::string& key, GameObject& object, uint64_t reshapes);
  static void remove(Buckets& buckets, const std::string& key, GameObject& object);
  void markRemoval(Buckets& buckets, const std::string& key);
  const std::vector<GameObject*>& read(Buckets& buckets, std::string_view key);

  Buckets names_, tags_;
  std::vector<Bucket*> pendingBuckets_;
  std::unordered_map<std::type_index, std::unique_ptr<TypeRegistry>> types_;
  std::vector<TypeRegistry*> typeList_;  // in order made
  uint64_t pendingTypeBits_ = 0;
  uint64_t reshapes_ = 0;
  const std::vector<GameObject*> none_{};
};

}  // namespace rl
