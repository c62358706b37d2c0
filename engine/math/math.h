#pragma once
// The whole math layer in one include.
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
