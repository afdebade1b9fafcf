// Particles: the start ring that closes on the hero, the burst where a walker appears or lands, and
// the sparks over frightened actors; one pass per round frame moves, draws and ends them.
#include <cmath>

#include "assets/catalogue.h"
#include "game/records.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/quads.h"
#include "platform/system.h"

namespace {

// The screen position of the particle being updated, reset to its stored position on every pass.
int particleDrawX = 0;
int particleDrawY = 0;

Particle* NewParticle() { return static_cast<Particle*>(InsertListElement(g.particleList)); }

// Wraps once only: 363 gives 3 and −3 gives 357, while 360 itself stays 360. Steps therefore must
// stay below 360.
int ReduceDegrees(int angle) {
    if (angle > 360) angle -= 360;
    if (angle < 0) angle += 360;
    return angle;
}

// cos(angle x (pi / 180)) x radius + anchor, in double precision, rounded once.
int OrbitPosition(int angle, int radius, float anchor) {
    const double radians = static_cast<double>(angle) * (static_cast<double>(g.pi) / 180.0);
    // Example: angle 0, radius 150, anchor 100 gives 250.
    return RoundToInt(std::cos(radians) * static_cast<double>(radius) + static_cast<double>(anchor));
}

}  // namespace

// Scatters 21 rising glows around (x − 3, y − 3), offset by RandomUpTo(40) − 20 on each axis. Each
// rises 1 or 2 px per pass and fades by 3, so it goes after 86 passes. One swelling glow of size
// 64 fades by 2. Always returns 0.
int SpawnBurst(int x, int y) {
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    for (int i = 0; i < 21; ++i) {
        Particle* p = NewParticle();
        p->kind = Rising;
        p->quad = pic::kGlowRed;
        p->x = px - 3.0f + static_cast<float>(RandomUpTo(40) - 20);
        p->y = py - 3.0f + static_cast<float>(RandomUpTo(40) - 20);
        p->radiusYStep = RandomUpTo(2) + 1;
        p->alphaStep = -3;
        p->rotStep = RandomUpTo(3) + 1;
        p->alpha = 255;
        p->size = 40;
    }
    Particle* p = NewParticle();
    p->kind = Swelling;
    p->quad = pic::kGlowRed;
    p->x = px - 16.0f;
    p->y = py - 16.0f;
    p->alphaStep = -2;
    p->sizeStep = 2;
    p->rotStep = 5;
    p->alpha = 255;
    p->size = 64;
    return 0;
}

// Places 24 particles at 0, 15 … 345 degrees. Taking y from angle + 90 turns the two cosines into
// a circle around the point 48 px up and left of the hero. The radius of 150 shrinks by 2 per pass
// and drops below 0 after 76 passes. UpdateParticles then activates the hero, and the ring keeps
// going until alpha runs out after 128 passes.
int SpawnRing() {
    for (int a = 0; a <= 345; a += 15) {
        Particle* p = NewParticle();
        p->kind = Orbiting;
        p->quad = pic::kGlowRed + RandomUpTo(2);
        p->x = g.heroX - 48.0f;
        p->y = g.heroY - 48.0f;
        p->angleX = a;
        p->angleY = a + 90;
        p->angleXStep = 3;
        p->angleYStep = 3;
        p->radiusX = 150;
        p->radiusY = 150;
        p->radiusXStep = -2;
        p->radiusYStep = -2;
        p->alphaStep = -2;
        p->rotStep = RandomUpTo(3) + 1;
        p->alpha = 255;
        p->size = 128;
    }
    return 0;
}

// Only the vertical angle moves, by −1 or −2 per pass, so the spark stays at a random column
// within 16 px and swings vertically. It fades by 5 and goes after 52 passes.
void SpawnSpark(float x, float y) {
    Particle* p = NewParticle();
    p->kind = Orbiting;
    p->quad = pic::kGlowRed + RandomUpTo(2);
    p->x = (x - 8.0f) + static_cast<float>(RandomUpTo(16));
    p->y = y - 32.0f;
    p->angleXStep = 0;
    p->angleYStep = -(RandomUpTo(2) + 1);
    p->radiusXStep = -2;
    p->radiusYStep = -2;
    p->alphaStep = -5;
    p->rotStep = RandomUpTo(3) + 1;
    p->alpha = 255;
    p->size = 32;
}

// Each particle gets its radii, size, rotation, orbit angles and alpha stepped, then is drawn. A
// size below 0 or an alpha below 1 flags removal through the shared removeCurrent, but the
// particle is still drawn on that pass and taken from the list only after DrawQuad.
void UpdateParticles() {
    BeginQuadScene();
    SetQuadBlendFactors(5, 7);
    RewindList(g.particleList);
    while (auto* p = static_cast<Particle*>(StepListElement(g.particleList))) {
        removeCurrent = 0;
        particleDrawX = RoundToInt(p->x);
        particleDrawY = RoundToInt(p->y);
        if (p->radiusXStep != 0) p->radiusX += p->radiusXStep;
        if (p->radiusYStep != 0) p->radiusY += p->radiusYStep;
        if (p->sizeStep != 0) {
            p->size += p->sizeStep;
            if (p->size < 0) removeCurrent = 1;
        }
        // Size 0 leaves the quad's current size as it is.
        if (p->size != 0) ResizeQuad(p->quad, static_cast<float>(p->size), static_cast<float>(p->size));
        if (p->rotStep != 0) {
            p->rotation = ReduceDegrees(p->rotation + p->rotStep);
            RotateQuad(p->quad, static_cast<float>(p->rotation), 0);
        }
        if (p->angleXStep != 0) {
            p->angleX = ReduceDegrees(p->angleX + p->angleXStep);
            particleDrawX = OrbitPosition(p->angleX, p->radiusX, p->x);
        }
        if (p->angleYStep != 0) {
            p->angleY = ReduceDegrees(p->angleY + p->angleYStep);
            particleDrawY = OrbitPosition(p->angleY, p->radiusY, p->y);
        }
        if (p->alphaStep != 0) {
            p->alpha += p->alphaStep;
            if (p->alpha > 255) p->alpha = 255;
            if (p->alpha < 1) {
                p->alpha = 0;
                removeCurrent = 1;
            }
        }
        // The start ring closing past its centre is what makes the hero active and playable.
        if (p->kind == Orbiting && p->radiusX < 0) g.heroActive = 1;
        if (p->kind == Rising) {
            // A rising particle uses radiusYStep as its upward speed in pixels per pass.
            p->y = p->y - static_cast<float>(p->radiusYStep);
            particleDrawY = RoundToInt(p->y);
        }
        if (p->kind == Swelling) {
            // Growing by 2 while moving up and left by 1 keeps the glow's centre in place.
            p->x = p->x - 1.0f;
            p->y = p->y - 1.0f;
            particleDrawY = RoundToInt(p->y);
            particleDrawX = RoundToInt(p->x);
        }
        DrawQuad(p->quad, static_cast<float>(particleDrawX), static_cast<float>(particleDrawY), p->alpha);
        if (removeCurrent != 0) RemoveListElement(g.particleList);
    }
    EndQuadScene();
}
