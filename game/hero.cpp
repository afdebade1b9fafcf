// The hero's movement in a round: controls, playfield limits, cell probes, side walls, head bumps,
// gravity, the jump arc, landing and the choice of the animation frame.
#include <cmath>

#include "assets/sound_numbers.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "tilemap/tilemap.h"

namespace {

int heroTileBelow = 0;
int heroTileSide = 0;
int heroIdle = 0;

bool IsSolid(int cell) { return cell >= 64 && cell <= 159; }

bool RightHeld() { return IsKeyHeld(scan::Right) != 0 || (g.joystickOn == 1 && GetJoystickX() == 1); }
bool LeftHeld() { return IsKeyHeld(scan::Left) != 0 || (g.joystickOn == 1 && GetJoystickX() == -1); }
bool UpHeld() { return IsKeyHeld(scan::Up) != 0 || (g.joystickOn == 1 && GetJoystickY() == -1); }
bool JumpHeld() { return IsKeyHeld(scan::Space) != 0 || (g.joystickOn == 1 && IsJoystickButtonDown(1) != 0); }

void StepWalkFrame() {
    if (g.animTick == 0) {
        g.walkFrame += 1;
        if (g.walkFrame == 4) g.walkFrame = 0;
    }
}

}  // namespace

// Clears all three probe results first, so until ProbeHeroCells runs they read 0, which never
// counts as solid. Movement keys are read only while the hero is active and not hit; the position
// limits at the end apply in every case.
void ReadHeroInput() {
    g.heroTileAt = 0;
    heroTileBelow = 0;
    heroTileSide = 0;
    if (g.joystickOn == 1) PollJoystick();

    if (g.heroHit == 0 && g.heroActive == 1) {
        const bool right = RightHeld();
        const bool left = LeftHeld();
        // Both directions are tested. With both held, the steps cancel out, the walk frame
        // advances twice and the hero ends facing left (0).
        if (right) {
            g.heroX += g.stepPerFrame;
            StepWalkFrame();
            g.heroFacing = 1;
        }
        if (left) {
            g.heroX -= g.stepPerFrame;
            StepWalkFrame();
            g.heroFacing = 0;
        }
        if (!right && !left) g.heroFacing = -1;

        // The arc places heroY at jumpBaseY plus a non-positive cosine term, so lowering the base
        // by 2 × degPerFrame on each pass of a held Up lifts the whole remaining arc.
        if (UpHeld() && g.heroJumping == 1) g.jumpBaseY -= 2 * g.degPerFrame;

        const bool jump = JumpHeld();
        // A jump starts only from the ground, not falling and not already jumping, and only after
        // the key was released since the last press. It pays 10 points times the multiplier. The
        // angle of 90 makes the cosine 0, so the arc begins exactly at jumpBaseY.
        if (jump && g.heroJumping == 0 && g.heroOnGround == 1 && g.jumpKeyHeld == 0 && g.heroFalling == 0) {
            g.jumpHeight = 270;
            g.score += 10 * g.scoreMultiplier;
            g.heroJumping = 1;
            g.heroOnGround = 0;
            g.jumpKeyHeld = 1;
            g.jumpAngle = 90.0f;
            g.jumpBaseY = g.heroY;
            g.heroFalling = 0;
            PlaySoundOnce(kSoundJump);
        }
        if (jump && g.jumpKeyHeld == 0) {
            // A press in the air ends a rising arc where it is and restarts a fall from rest.
            g.heroJumping = 0;
            g.fallSpeed = 0.0f;
            g.heroOnGround = 0;
            g.jumpKeyHeld = 1;
        }
        // Releasing the key clears the latch, so a key held down starts one jump and one mid-air
        // stop at most.
        if (!jump) g.jumpKeyHeld = 0;
    }

    // The ceiling at 32 also ends any arc and zeroes the fall speed; the floor (570) and the sides
    // (32..550) only clamp the position.
    if (g.heroY < 32.0f) {
        g.heroY = 32.0f;
        g.heroJumping = 0;
        g.fallSpeed = 0.0f;
    }
    if (g.heroY > 570.0f) g.heroY = 570.0f;
    if (g.heroX < 32.0f) g.heroX = 32.0f;
    if (g.heroX > 550.0f) g.heroX = 550.0f;
}

// The feet probe is the cell under the centre at heroY + 32. The head probe is at the centre on
// the top edge. The side probe uses the centre column when facing left, the right edge when facing
// right, and stays 0 when facing -1.
void ProbeHeroCells() {
    heroTileBelow = TileAtPixel(g.heroX + 16.0f, g.heroY + 32.0f, 0, 0);
    g.heroTileAt = TileAtPixel(g.heroX + 16.0f, g.heroY, 0, 0);
    if (g.heroFacing == 0) {
        heroTileSide = TileAtPixel(g.heroX + 16.0f, g.heroY, 0, 0);
    } else if (g.heroFacing == 1) {
        heroTileSide = TileAtPixel(g.heroX + 32.0f, g.heroY, 0, 0);
    }
}

// Runs wall push, head bump, gravity, arc and landing in that order, so a landing seen later in
// the pass overrides the fall speed set earlier. A solid side cell pushes the hero back 3 px per
// pass. Example facing right at heroX 110: t = 126, limit = (158 / 32) × 32 − 21 = 128 − 21 = 107,
// so he moves back to 107.
void MoveHero() {
    if (IsSolid(heroTileSide)) {
        const int t = TruncateToInt(g.heroX + 16.0f);
        if (g.heroFacing == 0) {
            const int limit = ((t - 32) / 32) * 32 + 21;
            if (g.heroX < static_cast<float>(limit)) g.heroX += 3.0f;
        } else if (g.heroFacing == 1) {
            const int limit = ((t + 32) / 32) * 32 - 21;
            if (g.heroX > static_cast<float>(limit)) g.heroX -= 3.0f;
        }
    }

    if (IsSolid(g.heroTileAt)) {
        // Drops the hero to the top of the next row below the cell his head hit, e.g. heroY 70
        // gives (2 + 1) × 32 = 96.
        g.heroY = static_cast<float>((TruncateToInt(g.heroY) / 32 + 1) * 32);
        g.fallSpeed = 0.0f;
        g.heroJumping = 0;
    }

    if (g.heroActive == 1) {
        // Gravity also runs during an arc, but the arc step below overwrites heroY. The fall speed
        // grows by degPerFrame / 15 per pass, marks a fall from 1 and is capped at 15.
        g.heroY += g.fallSpeed;
        g.fallSpeed += g.degPerFrame / 15.0f;
        if (g.fallSpeed >= 1.0f) g.heroFalling = 1;
        if (g.fallSpeed >= 15.0f) g.fallSpeed = 15.0f;
    }

    if (g.heroJumping == 1) {
        // The angle runs from 90 to 180, so the cosine goes from 0 to −1 and the hero climbs from
        // jumpBaseY to jumpBaseY − 270. At 120 degrees, cos = −0.5 puts him 135 px above the base.
        // At 180 the arc hands over to a fall from rest.
        const float radians = g.jumpAngle * g.pi / 180.0f;
        g.heroY = static_cast<float>(g.jumpHeight) * std::cos(radians) + g.jumpBaseY;
        g.jumpAngle += g.degPerFrame;
        if (g.jumpAngle >= 180.0f) {
            g.jumpAngle = 90.0f;
            g.heroJumping = 0;
            g.heroOnGround = 0;
            g.heroFalling = 1;
            g.fallSpeed = 0.0f;
        }
    }

    // Landing is ignored during an arc. It snaps heroY down to the row top, e.g. 97.4 gives 96. A
    // hero knocked up (heroHit 1) who lands goes to 2, the lying state that hero_hit.cpp's
    // DrawHero draws with the dizzy stars.
    if (IsSolid(heroTileBelow) && g.heroJumping == 0) {
        g.heroY = static_cast<float>((TruncateToInt(g.heroY) / 32) * 32);
        g.heroOnGround = 1;
        g.fallSpeed = 0.0f;
        g.heroFalling = 0;
        if (g.heroHit == 1) g.heroHit = 2;
    }
}

void ChooseHeroFrame() {
    // Frame x offsets in the sheet, 32 px apart. A fall uses still frames (128 right, 0 left, 64
    // facing neither) and marks idle only when facing neither. Walking right uses 192..288 and
    // walking left 352..448. A grounded hero facing neither gets 320 only after such a fall;
    // otherwise he keeps his last frame.
    if (g.heroFalling == 1) {
        if (g.heroFacing == 1) {
            g.heroFrameX = 128;
        } else if (g.heroFacing == 0) {
            g.heroFrameX = 0;
        } else {
            g.heroFrameX = 64;
        }
        heroIdle = g.heroFacing == -1 ? 1 : 0;
    } else if (g.heroFacing == 1) {
        g.heroFrameX = 192 + 32 * g.walkFrame;
        heroIdle = 0;
    } else if (g.heroFacing == 0) {
        g.heroFrameX = 352 + 32 * g.walkFrame;
        heroIdle = 0;
    } else if (heroIdle == 1) {
        g.heroFrameX = 320;
    }

    // The arc frames (160, 32, 96) override whatever the fall and walk choice set.
    if (g.heroJumping == 1) {
        if (g.heroFacing == 1) {
            g.heroFrameX = 160;
        } else if (g.heroFacing == 0) {
            g.heroFrameX = 32;
        } else {
            g.heroFrameX = 96;
        }
    }
}

// Clears only the values private to this source; the shared g fields stay as they are.
void ResetHeroMovementState() {
    heroTileBelow = 0;
    heroTileSide = 0;
    heroIdle = 0;
}
