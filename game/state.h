#pragma once
// The game's shared variables. All of them belong to the game thread; ProgramStart zeroes the whole
// block (g = GameGlobals{}) before anything else runs. Values used by one step only live in that
// step's own file.
#include <cstddef>
#include <cstdint>
#include <string>

struct ElementList;

struct GameGlobals {
    // Timing and clocks
    int nowMs = 0;
    int secondStartMs = 0;
    int framesThisSecond = 0;
    int measuredFps = 0;
    float speedPxPerSecond = 0.0f;
    int degreesPerSecond = 0;
    float stepPerFrame = 0.0f;
    float degPerFrame = 0.0f;
    int homerSpeed = 0;
    int secondPhase = 0;
    int secondsCounter = 0;
    int secondsTicker = 0;
    int animTick = 0;
    int slowTick = 0;

    // Screens and flow
    int leaveLoop = 0;
    int titleState = 0;
    int titleBgAlpha = 0;
    int titleDecoAlpha = 0;
    float titleDecoY1 = 0.0f;
    float titleDecoY2 = 0.0f;
    int menuAlpha[4] = {};
    int starBlendFlag = 0;
    int joystickOn = 0;
    int joyButtonLatch = 0;
    int gameOverSeen = 0;
    std::string versionText;

    // Hero
    float heroX = 0.0f;
    float heroY = 0.0f;
    int heroFacing = 0;
    int walkFrame = 0;
    int heroFrameX = 0;
    int heroActive = 0;
    int heroHit = 0;
    int heroJumping = 0;
    int jumpHeight = 0;
    float jumpAngle = 0.0f;
    float jumpBaseY = 0.0f;
    int heroOnGround = 0;
    int jumpKeyHeld = 0;
    int heroFalling = 0;
    float fallSpeed = 0.0f;
    int heroColour = 0;
    int hitRotation = 0;
    int dyingStarted = 0;
    int dyingTicks = 0;
    int heroTileAt = 0;

    // Round and scoring
    int score = 0;
    int lives = 0;
    int roundNumber = 0;
    int scoreMultiplier = 0;
    int bonusMeter = 0;
    int bombsLeft = 0;
    int litBombId = 0;
    int litBombX = 0;
    int litBombY = 0;
    int litBombStarted = 0;
    int fireBombsCollected = 0;
    int fireBombsInRow = 0;
    int bonusAward = 0;
    int showStartText = 0;
    int enemiesSpawned = 0;
    int enemyQuota = 0;
    int walkerMaxTurns = 0;
    int roundSpawnEvery = 0;
    int spawnDir = 0;
    int spawnTurns0 = 0;
    int spawnTileX = 0;
    int spawnTileY = 0;
    int spawnKinds[21 + 1] = {};  // highest declared index 20, plus the spare slot

    // Power period
    int powerState = 0;
    int powerStartSecond = 0;  // secondsCounter when the power period began; 0 at RoundStart
    int frightenedHidden = 0;  // blink state of the frightened enemies; 0 at RoundStart

    // Music
    unsigned char* musicBuffer = nullptr;  // 100,000 bytes from start-up
    int musicChoice = 0;
    const unsigned char* musicBlob = nullptr;  // the packed block of the round module
    std::size_t musicBlobSize = 0;

    // Lists
    ElementList* bombList = nullptr;
    ElementList* popupList = nullptr;
    ElementList* actorList = nullptr;
    ElementList* particleList = nullptr;

    // Start-up values
    int refreshRate = 0;
    std::int16_t refreshRates[100 + 2] = {};
    float pi = 0.0f;

    // Star field (seeded at start-up)
    int lastStarIndex = 0;
    int starSpread = 0;
    int starDepthOffset = 0;
    int starX[50 + 2] = {};
    int starY[50 + 2] = {};
    int starZ[50 + 2] = {};
    int starAngle[50 + 2] = {};
    int starScreenX[50 + 2] = {};
    int starScreenY[50 + 2] = {};
    int starDepth[50 + 2] = {};

    // The high-score table (hs) and the key reader's keyDown belong to scores/.
};

extern GameGlobals g;

// The size of the music buffer every module is unpacked into.
constexpr std::size_t kMusicBufferSize = 100000;
