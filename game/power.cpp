// The power ball, the power period it starts when the hero catches it, the frightened enemies of
// the period and the bookkeeping that starts, times, blinks and ends the period once per pass.
#include "assets/catalogue.h"
#include "assets/sound_numbers.h"
#include "assets/sounds.h"
#include "game/flow.h"
#include "game/records.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "tilemap/tilemap.h"

namespace {

constexpr int PowerIdle = 0;
constexpr int PowerCaught = 1;
constexpr int PowerOver = 3;

int powerSeconds = 0;  // secondsCounter - (powerStartSecond + 5) while a period runs
int blinkDivider = 0;  // 0..4, counts passes during the blink; kept between periods
int eatCount = 0;      // 1 at the catch, + 1 for each frightened enemy eaten
int eatValue = 0;      // points of the next frightened enemy eaten, before the multiplier
int pointsQuad = 0;    // points picture of the next one eaten, or of the instant award
int ballTileX = 0;     // the ball's last horizontal and vertical probes
int ballTileY = 0;

bool TurnsBall(int cell) { return cell >= 65 && cell <= 158; }

Actor* CurrentActor() { return static_cast<Actor*>(CurrentListElement(g.actorList)); }

struct Award {
    int points;
    int quad;
};

// The value of the next frightened enemy, by eatCount 1..7 (7 and more alike).
constexpr Award kEatAwards[7] = {{100, pic::kPopup100}, {200, pic::kPopup200},   {300, pic::kPopup300},
                                 {500, pic::kPopup500}, {800, pic::kPopup800},   {1200, pic::kPopup1200},
                                 {2000, pic::kPopup2000}};

// The instant award of the catch, by heroColour 2..8.
constexpr Award kColourAwards[7] = {{500, pic::kPopup500}, {1200, pic::kPopup1200}, {200, pic::kPopup200},
                                    {300, pic::kPopup300}, {800, pic::kPopup800},   {100, pic::kPopup100},
                                    {2000, pic::kPopup2000}};

// The next kind for a walker entering at the end of a period. The release count is 0 or below
// there (eaten enemies come off it, also ones never counted); below 0 takes the first entry.
int SpawnKindAt(int index) {
    if (index < 0) index = 0;
    if (index > 20) index = 20;
    return g.spawnKinds[index];
}

}  // namespace

void ResetPowerPeriodState() {
    powerSeconds = 0;
    blinkDivider = 0;
    eatCount = 0;
    eatValue = 0;
    pointsQuad = 0;
    ballTileX = 0;
    ballTileY = 0;
}

void UpdatePowerBall() {
    Actor* ball = CurrentActor();
    float& vy = ball->vyOrDivisor;
    ball->x += ball->vx;
    ball->y += vy;
    // A ball released low in the bottom frame row would probe below the map, find nothing there and
    // leave the playfield: it is put back on the lowest row inside the frame and sent up.
    const float mapBottom = static_cast<float>(tileMap.mapHeight * tileMap.tileSize);
    if (mapBottom > 64.0f && ball->y + 2.0f * g.stepPerFrame + 32.0f >= mapBottom) {
        ball->y = mapBottom - 64.0f;
        if (vy > 0.0f) vy = -g.stepPerFrame;
    }

    const float s = g.stepPerFrame;
    if (ball->vx > 0.0f) {
        ballTileX = TileAtPixel(ball->x + 33.0f, ball->y, 0, 0);
        if (TurnsBall(ballTileX)) ball->vx = -s;
    }
    if (ball->vx < 0.0f) {
        ballTileX = TileAtPixel(ball->x - 1.0f, ball->y, 0, 0);
        if (TurnsBall(ballTileX)) ball->vx = s;
    }
    if (vy > 0.0f) {
        ballTileY = TileAtPixel(ball->x + 16.0f, ball->y + 2.0f * s + 32.0f, 0, 0);
        if (TurnsBall(ballTileY)) vy = -s;
    }
    if (vy < 0.0f) {
        ballTileY = TileAtPixel(ball->x + 16.0f, ball->y - 2.0f * s, 0, 0);
        if (TurnsBall(ballTileY)) vy = s;
    }

    SetSpriteClip(pic::kPowerBallSheet, ball->frame * 32, 0, 32, 32);
    BlitSpriteKeyed(pic::kPowerBallSheet, RoundToInt(ball->x), RoundToInt(ball->y));

    if (g.animTick == 0) ball->frame += 1;
    if (ball->frame >= 24) ball->frame = 0;

    if (TestHeroContact(pic::kPowerBallSheet, ball->x, ball->y) == 1) {
        removeCurrent = 1;
        g.powerState = PowerCaught;
        eatCount = 1;
        const AssetBytes music = GetMusicBlock(MusicBlock::PowerMusic);
        SwitchMusic(music.data, music.data != nullptr ? music.size : 0, 1);
    }
}

void UpdateFrightened() {
    Actor* a = CurrentActor();
    if (RandomUpTo(20) == 12) SpawnSpark(a->x, a->y);

    // The clip is set while hidden too: the eating test compares it.
    SetSpriteClip(pic::kFrightenedSheet, a->frame * 32, 0, 32, 32);
    if (g.frightenedHidden == 0) BlitSpriteKeyed(pic::kFrightenedSheet, RoundToInt(a->x), RoundToInt(a->y));

    if (g.slowTick == 0) a->frame += 1;
    if (a->frame >= 4) a->frame = 0;

    const Award& next = kEatAwards[(eatCount >= 7 ? 7 : (eatCount < 1 ? 1 : eatCount)) - 1];
    eatValue = next.points;
    pointsQuad = next.quad;

    if (TestHeroContact(pic::kFrightenedSheet, a->x, a->y) == 1) {
        removeCurrent = 1;
        g.enemiesSpawned -= 1;
        g.score += eatValue * g.scoreMultiplier;
        eatCount += 1;
        AddScorePopup(pointsQuad, RoundToInt(a->x), a->y);
        PlaySoundOnce(kSoundEat);
    }
}

void StartPowerPeriod() {
    RewindList(g.actorList);
    while (auto* a = static_cast<Actor*>(StepListElement(g.actorList))) {
        a->savedKind = a->kind;
        a->kind = Frightened;
        a->frame = RandomUpTo(3);
    }
    g.powerState = PowerIdle;
    g.powerStartSecond = g.secondsCounter;
    g.heroColour = RandomUpTo(6) + 2;

    const Award& award = kColourAwards[g.heroColour - 2];
    g.score += award.points * g.scoreMultiplier;
    pointsQuad = award.quad;
    AddScorePopup(pointsQuad, RoundToInt(g.heroX), g.heroY);
    PlaySoundOnce(kSoundFireBomb);
    StopSoundEffect(kSoundPowerLoop);
}

void EndPowerPeriod() {
    RewindList(g.actorList);
    while (auto* a = static_cast<Actor*>(StepListElement(g.actorList))) {
        a->kind = a->savedKind;
        a->frame = 0;
    }
    if (g.enemiesSpawned <= 0) {
        // Nothing the spawn point released is left: a fresh walker, and a chaser if none is left.
        AddWalker(g.spawnTileX, g.spawnTileY, SpawnKindAt(g.enemiesSpawned));
        g.enemiesSpawned += 1;
        CurrentActor()->bornMs = g.nowMs;
        if (CountChasers() == 0) AddChaser();
    }

    StopModulePlayback();
    ReleaseModulePlayer();
    SelectRoundMusicBlob();
    StartRoundMusic();

    g.powerState = PowerIdle;
    g.heroColour = 0;
    g.fireBombsInRow = 0;
}

void UpdatePowerPeriod() {
    if (GetListSize(g.actorList) == 0 && g.powerStartSecond != 0) {
        g.enemiesSpawned = 0;
        g.powerState = PowerOver;
        g.powerStartSecond = 0;
        g.frightenedHidden = 0;
    }
    if (g.powerState == PowerCaught) StartPowerPeriod();
    if (g.powerStartSecond != 0) {
        powerSeconds = g.secondsCounter - (g.powerStartSecond + 5);
        if (powerSeconds > 3) {  // the last second: the frightened enemies blink
            blinkDivider += 1;
            if (blinkDivider == 5) blinkDivider = 0;
            if (blinkDivider == 0) {
                g.frightenedHidden += 1;
                if (g.frightenedHidden == 2) g.frightenedHidden = 0;
            }
        }
        if (powerSeconds > 4) {
            g.powerState = PowerOver;
            g.powerStartSecond = 0;
            g.frightenedHidden = 0;
        }
    }
    if (g.powerState == PowerOver) EndPowerPeriod();
}
