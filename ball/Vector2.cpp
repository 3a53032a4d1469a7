/*
 * Computes on pairs of doubles without rounding to whole pixels; each operator returns a new
 * vector and leaves both operands unchanged.
 */
#include "ball/Vector2.h"

#include <cmath>

Vector2::Vector2() : x(0), y(0) {}

Vector2::Vector2(double x, double y) : x(x), y(y) {}

Vector2::~Vector2() = default;

Vector2 Vector2::operator+(const Vector2& other) const {
  return Vector2(x + other.x, y + other.y);
}

Vector2 Vector2::operator-(const Vector2& other) const {
  return Vector2(x - other.x, y - other.y);
}

// The axes never mix: (3, 4) * (2, 0.5) gives (6, 2).
Vector2 Vector2::operator*(const Vector2& other) const {
  return Vector2(x * other.x, y * other.y);
}

double Distance(const Vector2& a, const Vector2& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

double Length(const Vector2& v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}
