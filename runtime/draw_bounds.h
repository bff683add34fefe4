#pragma once
// What a drawing of the display list needs to know of an object's extent,
// whoever draws it (Cairo on the desktop, Canvas 2D in a browser): the box
// of what it draws, and whether a colour transform lies deeper down.

#include "runtime/library.h"

namespace rt {

class DisplayObject;

// A transform that places something somewhere: finite, scales not zero.
bool usableTransform(const Transform2D& t);
// The smallest box holding both; an empty box adds nothing.
Rect unite(const Rect& a, const Rect& b);
// The box holding `r` once moved by `t`.
Rect transformed(const Rect& r, const Transform2D& t);
// What an object draws, in its own coordinates: visible parts only, and a
// button's drawn look rather than its hit look.
Rect drawBounds(const DisplayObject& object);
// Whether a child (or a button's look) below the object has a colour
// transform of its own.
bool hasColorBelow(const DisplayObject& object);

}  // namespace rt
