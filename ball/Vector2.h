// The value type of the ball's physics: a point, a velocity, an acceleration, or a time step or
// weight held as the same number twice so that it scales a vector component by component.
#pragma once

class Vector2 {
 public:
  Vector2();
  Vector2(double x, double y);
  virtual ~Vector2();

  Vector2 operator+(const Vector2& other) const;
  Vector2 operator-(const Vector2& other) const;
  // Component by component; there is no product with a plain number: scale by (s, s).
  Vector2 operator*(const Vector2& other) const;

  double x;  // grows to the right on the screen
  double y;  // grows downwards on the screen
};

// Euclidean distance between two points.
double Distance(const Vector2& a, const Vector2& b);

// Euclidean length: for a velocity, its speed.
double Length(const Vector2& v);
