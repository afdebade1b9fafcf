/*
 * Runs the game as a chain of stages: each stage function does its work and returns the next one,
 * and RunMainFlow feeds that back into RunStage without end. Code that cannot return a stage
 * itself, such as a round pass, a bomb pickup, a lost life, the title or the name entry, queues
 * one with JumpTo; RoundLoop or RunStage then collects it with TakeJump. Music is started by
 * unpacking a packed module block into the shared music buffer and handing that to the module
 * player. A round is set up in two steps: RoundLoad reads the map, the background and the bombs,
 * and RoundStart places the hero and the first enemies from marker tiles and kRoundTable.
 */
#include "game/flow.h"

#include <optional>

#include "assets/catalogue.h"
#include "assets/embedded.h"
#include "assets/pictures.h"
#include "assets/round_maps.h"
#include "assets/sounds.h"
#include "game/round_steps.h"
#include "game/screenshot.h"
#include "game/bonus_screen.h"
#include "game/name_entry.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/timing.h"
#include "game/title.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/lists.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "platform/unpack.h"
#include "scores/table.h"
#include "tilemap/tilemap.h"

namespace {

// The sprite number of the round background: RoundLoad loads it and DrawPlayfield blits it.
constexpr int kRoundBackgroundSprite = 201;

// Holds at most one queued stage; a second JumpTo before TakeJump replaces the first.
std::optional<Stage> pendingJump;
Stage currentStage = Stage::TitleRestart;
// Set once the title has tried to start its music, whether or not the block loaded.
int musicLoaded = 0;
// The round map to read: map k for round k; round 6 reads map 5 again.
const unsigned char* mapStart = nullptr;
const unsigned char* mapEnd = nullptr;

struct RoundTableRow {
    int walkerMaxTurns;
    int roundSpawnEvery;
    int enemyQuota;
    int kindCount;
    int spawnKinds[6];
};

// One row for each of rounds 1 to 5; RoundStart falls back to the first row for any other round
// number.
constexpr RoundTableRow kRoundTable[5] = {
    {3, 4, 4, 4, {1, 1, 1, 3}},
    {5, 4, 5, 5, {1, 1, 1, 1, 2}},
    {3, 4, 5, 5, {1, 1, 1, 3, 3}},
    {5, 4, 6, 6, {1, 1, 1, 3, 3, 1}},
    {-1, 9, 6, 6, {3, 3, 3, 3, 3, 3}},  // round 5: the walkers never turn
};

// Unpacks a music block into the music buffer and hands it to the module player. A block that is
// missing or fails to unpack is not played, so nothing stale or damaged is started.
bool LoadMusicBlock(const unsigned char* block, std::size_t blockSize) {
    if (block == nullptr || g.musicBuffer == nullptr) return false;
    const int unpacked = UnpackBlock(block, blockSize, g.musicBuffer, kMusicBufferSize);
    if (unpacked <= 0) return false;
    return StartModuleMusic(g.musicBuffer, static_cast<std::size_t>(unpacked)) != 0;
}

void StopAndReleaseMusic() {
    StopModulePlayback();
    ReleaseModulePlayer();
}

void FindMarker(int value, int& column, int& row) {
    const std::string found = FindTile(value);
    column = ReadColumnField(found);
    row = ReadRowField(found);
}

// GameEnd's test: a score above entry 100 of the table goes to the name entry.
Stage AfterGame() { return g.score > hs.hsScores[100] ? Stage::NameEntry : Stage::TitleRestart; }

}  // namespace

void ResetFlowState() {
    pendingJump.reset();
    currentStage = Stage::TitleRestart;
    musicLoaded = 0;
    mapStart = nullptr;
    mapEnd = nullptr;
}

int MusicLoaded() { return musicLoaded; }

void JumpTo(Stage stage) { pendingJump = stage; }
bool JumpPending() { return pendingJump.has_value(); }
// Call only after JumpPending has returned true; every caller in this file checks first.
Stage TakeJump() {
    const Stage next = *pendingJump;
    pendingJump.reset();
    return next;
}

// Never returns. Each stage decides its successor, including the return to the title.
void RunMainFlow(Stage first) {
    Stage stage = first;
    for (;;) stage = RunStage(stage);
}

Stage CurrentStage() { return currentStage; }

// The stage is recorded before it runs, so CurrentStage reports it while it is running.
Stage RunStage(Stage stage) {
    currentStage = stage;
    switch (stage) {
        case Stage::TitleRestart: return TitleRestart();
        case Stage::Title:
            TitleLoop();
            // A screen reached from the title may restart the title instead of returning.
            return JumpPending() ? TakeJump() : Stage::GameStart;
        case Stage::GameStart: return GameStart();
        case Stage::RoundLoad: return RoundLoad();
        case Stage::RoundStart: return RoundStart();
        case Stage::RoundLoop: return RoundLoop();
        case Stage::GameEnd: return GameEnd();
        case Stage::NameEntry:
            RunNameEntry();
            // The score view that follows the name entry ends by restarting the title.
            return JumpPending() ? TakeJump() : Stage::TitleRestart;
    }
    return Stage::TitleRestart;
}

// ---- Music ----

void SwitchMusic(const unsigned char* block, std::size_t blockSize, int orderPosition) {
    // The current module is stopped first, so a block that fails to load leaves silence rather
    // than the old music.
    StopAndReleaseMusic();
    if (!LoadMusicBlock(block, blockSize)) return;
    PlayModuleFromStart();
    if (orderPosition != kNoOrderPosition) PlayModuleFromOrder(orderPosition);
}

// The ranges follow SelectRoundMusicBlob. A choice of 7 plays block A from order 5, a choice of 15
// plays block B at 75 percent volume, and 20 or more plays block C from its start.
void StartRoundMusic() {
    if (!LoadMusicBlock(g.musicBlob, g.musicBlobSize)) return;
    PlayModuleFromStart();
    if (g.musicChoice < 11) {
        PlayModuleFromOrder(5);
    } else if (g.musicChoice <= 19) {
        SetModuleVolumePercent(75);
    }
}

void SelectRoundMusicBlob() {
    const MusicBlock which = g.musicChoice <= 10   ? MusicBlock::RoundMusicA
                             : g.musicChoice <= 19 ? MusicBlock::RoundMusicB
                                                   : MusicBlock::RoundMusicC;
    const AssetBytes block = GetMusicBlock(which);
    g.musicBlob = block.data;
    g.musicBlobSize = block.data != nullptr ? block.size : 0;
}

// ---- Stages ----

Stage TitleRestart() {
    StopSoundEffect(kSoundPowerLoop);
    if (musicLoaded != 0) StopAndReleaseMusic();
    const AssetBytes titleMusic = GetMusicBlock(MusicBlock::TitleMusic);
    if (LoadMusicBlock(titleMusic.data, titleMusic.size)) PlayModuleFromStart();
    musicLoaded = 1;
    // The title runs these values negative; GameStart sets the speed back to 150.
    g.stepPerFrame = -2.0f;
    g.speedPxPerSecond = -150.0f;
    g.degreesPerSecond = 90;
    g.titleBgAlpha = 0;
    g.titleDecoAlpha = 0;
    g.titleDecoY1 = 40.0f;
    g.titleDecoY2 = 150.0f;
    for (int& alpha : g.menuAlpha) alpha = 255;
    return Stage::Title;
}

Stage GameStart() {
    StopAndReleaseMusic();
    const AssetBytes sheet = FindAsset(pic::kItemTileSheet);
    LoadTileSheet(sheet.data, sheet.size);
    g.score = 0;
    g.lives = 3;
    g.heroHit = 0;
    g.roundNumber = 1;
    g.leaveLoop = 0;
    g.speedPxPerSecond = 150.0f;
    g.degreesPerSecond = 90;
    g.secondStartMs = static_cast<int>(timeGetTime());
    return Stage::RoundLoad;
}

// For rounds 1 to 5 the map and background are chosen here. The per-frame steps assume 100 frames
// a second, so 150 pixels and 90 degrees a second give 1.5 and 0.9 per frame.
Stage RoundLoad() {
    if (g.roundNumber >= 1 && g.roundNumber <= 5) {
        const RoundMapBounds map = RoundMapImage(g.roundNumber);
        mapStart = map.start;
        mapEnd = map.end;
        const AssetBytes background = RoundBackgroundBytes(g.roundNumber);
        LoadSpriteImagePlain(kRoundBackgroundSprite, background.data, background.size);
    }
    if (mapStart != nullptr) LoadTileMap(mapStart, mapEnd);

    g.secondStartMs = static_cast<int>(timeGetTime());
    g.measuredFps = 100;
    g.framesThisSecond = 0;
    g.stepPerFrame = g.speedPxPerSecond / 100.0f;
    g.degPerFrame = static_cast<float>(g.degreesPerSecond) / 100.0f;

    g.enemiesSpawned = 0;
    g.musicChoice = RandomUpTo(30);
    SelectRoundMusicBlob();
    StartRoundMusic();
    // Runs after LoadTileMap because it counts the bomb tiles of the map just read.
    BuildBombList();
    return Stage::RoundStart;
}

Stage RoundStart() {
    // Round 6 is reached only after round 5 is cleared, and it goes straight to the name entry or
    // the title without being played.
    if (g.roundNumber == 6) return AfterGame();

    // RoundStart also runs after each lost life, so the round music restarts from its beginning
    // each time.
    StopAndReleaseMusic();
    StartRoundMusic();

    g.heroFacing = 1;
    g.heroFrameX = 0;
    g.walkFrame = 0;
    g.powerState = 0;
    g.heroFalling = 1;
    g.heroHit = 0;
    g.fallSpeed = 0.0f;
    g.heroJumping = 0;
    g.litBombId = -1;
    g.litBombStarted = 0;
    g.litBombX = 0;
    g.litBombY = 0;
    g.fireBombsInRow = 0;
    g.hitRotation = 1;
    g.heroActive = 0;
    g.secondsCounter = 0;
    g.dyingStarted = 0;
    g.dyingTicks = 0;
    g.enemiesSpawned = 0;
    g.heroColour = 0;
    g.showStartText = 1;
    g.powerStartSecond = 0;
    g.frightenedHidden = 0;

    EmptyList(g.actorList);

    int column = 0;
    int row = 0;
    // Tile 255 marks the hero's start cell and 254 the enemies' spawn cell.
    FindMarker(255, column, row);
    g.heroX = static_cast<float>(32 * column);
    g.heroY = static_cast<float>(32 * row);

    FindMarker(254, column, row);
    const RoundTableRow& table = kRoundTable[g.roundNumber >= 1 && g.roundNumber <= 5 ? g.roundNumber - 1 : 0];
    g.walkerMaxTurns = table.walkerMaxTurns;
    g.roundSpawnEvery = table.roundSpawnEvery;
    g.spawnDir = 0;
    g.spawnTurns0 = 0;
    g.enemyQuota = table.enemyQuota;
    // Only kindCount entries are copied; any later entries keep the values of an earlier round.
    for (int i = 0; i < table.kindCount; ++i) g.spawnKinds[i] = table.spawnKinds[i];
    g.spawnTileX = column;
    g.spawnTileY = row;

    AddWalker(g.spawnTileX, g.spawnTileY, g.spawnKinds[0]);
    AddChaser();
    g.fireBombsCollected = 0;
    SpawnRing();
    StopSoundEffect(kSoundPowerLoop);
    return Stage::RoundLoop;
}

Stage RoundLoop() {
    while (!JumpPending()) RoundPass();
    return TakeJump();
}

// The order matters. The bomb pickup uses the cells that ProbeHeroCells just read, and a cleared
// round returns before the hero moves. When LoseLife takes a life, the pass returns unshown and
// the round restarts; a lives count of 0 then ends the game at the end of the next shown pass.
void RoundPass() {
    StepFrameClockRound();
    PollKeyboard();
    if (WasKeyReleased(scan::Escape) != 0) {
        JumpTo(Stage::TitleRestart);
        return;
    }
    StepAnimationClock();
    ReadHeroInput();
    DrawPlayfield();
    ProbeHeroCells();
    CollectBomb();
    if (JumpPending()) return;  // the last bomb: the round is cleared
    MoveHero();
    ChooseHeroFrame();
    UpdateScorePopups();
    DrawLitFuse();
    UpdateActors();
    UpdatePowerPeriod();
    DrawHero();
    DrawSidePanel();
    UpdateParticles();
    DrawRoundTexts();
    SettleAnimationClocks();
    LoseLife();
    if (JumpPending()) return;  // a life lost: this pass is not shown
    if (WasKeyReleased(scan::F12) != 0) SaveScreenshot();
    PresentFrame();
    if (g.leaveLoop != 0 || g.lives == 0) JumpTo(Stage::GameEnd);
}

Stage GameEnd() {
    // GameStart also clears this flag, so a finished game cannot end the next one at once.
    g.leaveLoop = 0;
    return AfterGame();
}

// ---- Steps of the round pass ----

void DrawPlayfield() {
    BlitSpriteOpaque(kRoundBackgroundSprite, 30, 30);
    DrawTileMap(0, 0, 0, 0, 18, 19);
}

// At most one row matches: 22 fire bombs award 20000, and 19 or 25 show no bonus screen. The
// queued RoundLoad is picked up by RoundPass straight after CollectBomb returns.
void ClearRound() {
    PauseMilliseconds(1000);
    g.roundNumber += 1;
    if (musicLoaded != 0) StopAndReleaseMusic();
    struct BonusRow {
        int fireBombs;
        int award;
    };
    static constexpr BonusRow kBonus[] = {{20, 5000}, {21, 10000}, {22, 20000}, {23, 30000}, {24, 50000}};
    for (const BonusRow& row : kBonus) {
        if (g.fireBombsCollected == row.fireBombs) {
            g.bonusAward = row.award;
            ShowFireBombBonus();
        }
    }
    JumpTo(Stage::RoundLoad);
}

void LoseLife() {
    // The test is for equality, and RoundStart sets dyingTicks back to 0, so each death costs
    // exactly one life.
    if (g.dyingTicks == 20) {
        g.lives -= 1;
        JumpTo(Stage::RoundStart);
    }
}
