#pragma once
// The order of the object tree that lookups report in: depth-first from the
// root objects, parents before their children, siblings (and root objects) in
// their order, and an object's components in attach order.
//
// Each comparison climbs from both objects to their nearest common ancestor,
// so it costs their depth in the tree, not the size of the tree.
namespace rl {

class Component;
class GameObject;

/// True when `a` comes before `b` in a depth-first walk from the roots.
bool treeOrderBefore(const GameObject& a, const GameObject& b);
/// The same for components: by their objects, then in attach order.
bool treeOrderBefore(const Component& a, const Component& b);

}  // namespace rl
