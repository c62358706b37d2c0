/*
 * Orders two objects by lifting the deeper one to the other's depth, then both in step until they
 * share a parent, where sibling indices decide.
 */
#include "engine/core/tree_order.h"

#include "engine/core/object.h"

namespace rl {

namespace {
int depthOf(const Transform* t) {
  int depth = 0;
  for (t = t->parent(); t; t = t->parent()) ++depth;
  return depth;
}
}  // namespace

bool treeOrderBefore(const GameObject& a, const GameObject& b) {
  const Transform* x = &a.transform();
  const Transform* y = &b.transform();
  if (x == y) return false;
  int dx = depthOf(x), dy = depthOf(y);
  for (; dx > dy; --dx) x = x->parent();
  if (x == y) return false;  // b is an ancestor of a
  for (; dy > dx; --dy) y = y->parent();
  if (x == y) return true;  // a is an ancestor of b
  // Objects in separate trees meet at the null parent, so root indices decide: root 0's
  // descendants precede root 1.
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return x->siblingIndex() < y->siblingIndex();
}

bool treeOrderBefore(const Component& a, const Component& b) {
  if (&a.gameObject() == &b.gameObject()) return a.attachOrder() < b.attachOrder();
  return treeOrderBefore(a.gameObject(), b.gameObject());
}

}  // namespace rl
