"""The ball strip: seven 50 x 50 frames of one full turn of a basketball.

The ball is a shaded sphere whose seams are a 3D pattern on its surface: two
great circles at right angles and the two curved side seams. The seams turn a
seventh of a revolution per frame about a fixed tilted axis, so frame 7 would
be frame 0 again, while the light stays put at the upper left. Each frame is
rendered four times over in each direction and averaged, which antialiases the
edge against the black that the round window cuts away. At a larger scale
step the frames are drawn afresh at the scaled size, the sphere fitted to the
scaled round region as at 100 %.
"""

import math

import numpy as np

import scale as scaling

FRAME = 50
FRAMES = 7
SUPERSAMPLE = 4
CENTRE = 24.5  # the round region spans pixels 0..48, a circle about the middle of pixel 24
RADIUS = 24.3
SEAM_HALF_WIDTH = 0.034  # radians of arc, about 0.8 px at the ball's edge
SIDE_SEAM_LATITUDE = 0.6  # the curved seams lie on the small circles x = +-0.6
SPIN_AXIS = np.array([0.35, 0.9, 0.25])
# The seams' orientation in frame 0, the frame a resting ball shows most often.
REST_TILT_AXIS = np.array([1.0, 0.4, 0.2])
REST_TILT = math.radians(32)

ORANGE = np.array([226, 106, 28], float)
SEAM = np.array([40, 22, 14], float)
LIGHT = np.array([-0.55, -0.62, 0.56])


def _rotation(axis, angle):
    axis = axis / np.linalg.norm(axis)
    x, y, z = axis
    c, s = math.cos(angle), math.sin(angle)
    return np.array([
        [c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s],
        [y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s],
        [z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)],
    ])


def _pebbles(points):
    """Fine grain of the leather, fixed to the ball's surface so it turns with it."""
    grain = np.zeros(points.shape[:-1])
    rng = np.random.default_rng(103)
    for _ in range(12):
        direction = rng.random(3) * 2 - 1
        direction /= np.linalg.norm(direction)
        grain += np.sin(points @ direction * (38 + rng.random() * 20) + rng.random() * 6.3)
    return grain / 12


def _seam_distance(points):
    """Angular distance from each surface point to the nearest seam."""
    x, y = points[..., 0], points[..., 1]
    great = np.minimum(np.abs(np.arcsin(np.clip(x, -1, 1))), np.abs(np.arcsin(np.clip(y, -1, 1))))
    # The curved seams run beside the first great circle, crossing only the second.
    side = np.abs(np.arcsin(np.clip(np.abs(x), -1, 1)) - math.asin(SIDE_SEAM_LATITUDE))
    return np.minimum(great, side)


def render_frame(index, scale=scaling.UNSCALED):
    frame_size = scale.px(FRAME)
    # The region spans pixels 0..d - 2 at every size, so the sphere grows with d - 1.
    fit = (frame_size - 1) / (FRAME - 1)
    size = frame_size * SUPERSAMPLE
    coords = (np.arange(size) + 0.5) / SUPERSAMPLE
    px, py = np.meshgrid(coords, coords)
    centre, radius = CENTRE * fit, RADIUS * fit
    nx, ny = (px - centre) / radius, (py - centre) / radius
    r2 = nx * nx + ny * ny
    inside = r2 < 1.0
    nz = np.sqrt(np.clip(1 - r2, 0, 1))
    normal = np.stack([nx, ny, nz], axis=-1)

    light = LIGHT / np.linalg.norm(LIGHT)
    diffuse = np.clip(normal @ light, 0, 1)
    half = light + np.array([0, 0, 1.0])
    half /= np.linalg.norm(half)
    specular = np.clip(normal @ half, 0, 1) ** 28
    # Light bouncing back from below keeps the shadow side orange, not black.
    bounce = np.clip(normal @ np.array([0.3, 0.8, 0.2]), 0, 1) * 0.12

    spin = _rotation(SPIN_AXIS, 2 * math.pi * index / FRAMES)
    turned = normal @ spin @ _rotation(REST_TILT_AXIS, REST_TILT)
    seam = np.clip((_seam_distance(turned) - SEAM_HALF_WIDTH) / 0.03, 0, 1)
    grain = _pebbles(turned)

    albedo = ORANGE[None, None, :] * (1 + 0.06 * grain[..., None])
    albedo = SEAM + (albedo - SEAM) * seam[..., None]
    shade = 0.2 + 0.85 * diffuse + bounce
    colour = albedo * shade[..., None] + 140 * specular[..., None] * (0.4 + 0.6 * seam[..., None])
    colour *= inside[..., None]
    frame = colour.reshape(frame_size, SUPERSAMPLE, frame_size, SUPERSAMPLE, 3).mean(axis=(1, 3))
    return np.clip(np.round(frame), 0, 255).astype(np.uint8)


def render(mask, scale=scaling.UNSCALED):
    """The strip, with everything outside the round window exactly black."""
    frames = [render_frame(i, scale) * mask[..., None] for i in range(FRAMES)]
    return np.concatenate(frames, axis=0)
