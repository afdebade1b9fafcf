#pragma once
// The records of the round's element lists. Every record is a row of 32-bit words; a new element is
// zero-filled, so a field its creator does not set is 0.
#include <cstdint>

// One bomb still in the map; bombList holds them in ascending id.
struct Bomb {
    std::int32_t id;  // the bomb's cell value 17..63, its place in the lighting order
    std::int32_t x;   // 32 x column
    std::int32_t y;   // 32 x row
};
static_assert(sizeof(Bomb) == 12);

// A points picture rising and fading where points were won.
struct ScorePopup {
    std::int32_t quad;  // the points quad
    std::int32_t x;     // left edge
    float y;            // top edge; decreases as it rises
    std::int32_t life;  // frames left, 255 down to 0; also the alpha it is drawn with
};
static_assert(sizeof(ScorePopup) == 16);

enum ActorKind : std::int32_t {
    Walker = 0,
    Bouncer = 1,
    Chaser = 2,
    Homer = 3,
    PowerBall = 10,
    Frightened = 11,
};

// An enemy or the power ball. Several fields mean different things to different kinds.
struct Actor {
    std::int32_t kind;                   // ActorKind
    float x;                             // left edge of the 32 x 32 picture
    float y;                             // top edge
    std::int32_t frame;                  // cell of the kind's picture strip
    std::int32_t dir;                    // walker 0 right / 1 left; bouncer heading; chaser facing
    std::int32_t blockedDir;             // chaser only
    std::int32_t turns;                  // walker: turns since it last fell
    std::int32_t maxTurns;               // walker: -1 never turns
    float fallSpeedOrHeading;            // walker fall speed; homer heading in degrees
    std::int32_t spawnEveryOrMove;       // walker release period; chaser move under way
    std::int32_t counterOrTargetColumn;  // walker release counter; chaser target column
    std::int32_t targetRow;              // chaser target row
    float vx;                            // walker falling flag; the other kinds' horizontal speed or step
    float vyOrDivisor;                   // vertical speed; homer speed divisor
    std::int32_t nextKind;               // walker: the kind it becomes at the bottom
    std::int32_t savedKind;              // the kind before the power period
    std::int32_t bornMs;                 // nowMs at release or at the last change of kind
};
static_assert(sizeof(Actor) == 68);

enum ParticleKind : std::int32_t {
    Orbiting = 0,
    Rising = 1,
    Swelling = 2,
};

// A glow of the start ring, a walker's burst or a spark over a frightened actor.
struct Particle {
    std::int32_t kind;  // ParticleKind
    std::int32_t quad;  // 24, 25 or 26
    float x;            // anchor: the quad's top-left corner before the orbit offsets
    float y;
    std::int32_t angleX;
    std::int32_t angleY;
    std::int32_t angleXStep;  // 0: no x orbit
    std::int32_t angleYStep;  // 0: no y orbit
    std::int32_t radiusX;
    std::int32_t radiusY;
    std::int32_t radiusXStep;
    std::int32_t radiusYStep;  // a Rising particle also rises this many pixels per pass
    std::int32_t alphaStep;
    std::int32_t sizeStep;
    std::int32_t rotStep;  // 0: the quad's rotation is not set
    std::int32_t rotation;
    std::int32_t alpha;
    std::int32_t size;     // 0: the quad's size is not set
    std::int32_t unused[2];  // the record is 80 bytes wide; these two words are never used
};
static_assert(sizeof(Particle) == 80);
