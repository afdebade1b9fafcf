// The power ball's bounces and catch, the frightened enemies and their eating, and the period's
// start, blink and end, on a small grid with the real music blocks; then the whole period in the
// real flow of round 1.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "assets/catalogue.h"
#include "assets/sounds.h"
#include "flow_script.h"
#include "game/flow.h"
#include "game/startup.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/unpack.h"
#include "round_fixture.h"
#include "test_folder.h"

namespace {

// The module image of a block as the player holds it: unpacked, then prepared in place by a load.
std::vector<unsigned char> LoadedImage(MusicBlock block) {
    const AssetBytes b = GetMusicBlock(block);
    std::vector<unsigned char> out(kMusicBufferSize);
    const int n = UnpackBlock(b.data, b.size, out.data(), out.size());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (StartModuleMusic(out.data(), out.size()) == 0) out.clear();
    ReleaseModulePlayer();
    return out;
}

class PowerTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        LoadSolidSprite(1, 480, 288);
        SetSpriteClip(1, 0, 0, 30, 31);  // the hero as last drawn
        for (int n : {2, 3, 4, 5}) LoadSolidSprite(n, 320, 32);
        LoadSolidSprite(pic::kPowerBallSheet, 768, 32);
        LoadSolidSprite(pic::kFrightenedSheet, 128, 32);
        g.musicBuffer = static_cast<unsigned char*>(AllocateBlock(kMusicBufferSize));  // the fixture frees it
        g.heroX = 40.0f;  // out of everybody's way unless a test moves him
        g.heroY = 40.0f;
        g.nowMs = 50000;
        g.secondsCounter = 7;
        g.spawnTileX = 5;
        g.spawnTileY = 2;
        g.spawnKinds[0] = Homer;
        g.spawnKinds[1] = Bouncer;
        std::vector<std::string> rows = OpenField();
        rows[2] = "#....s.......c....#";
        SetGrid(rows);
    }
    void TearDown() override {
        StopModulePlayback();
        ReleaseModulePlayer();
        RoundFixture::TearDown();
    }
    Actor& Add(int kind, float x, float y) {
        auto* a = static_cast<Actor*>(InsertListElement(g.actorList));
        a->kind = kind;
        a->x = x;
        a->y = y;
        return *a;
    }
    // The round loop's part: the walk, then the period's bookkeeping.
    void Pass() {
        TickClock();
        UpdateActors();
        UpdatePowerPeriod();
        SettleClock();
        g.nowMs += 10;
    }
    // The module in the music buffer is that block's. The game's module is released first.
    static bool BufferHolds(MusicBlock block) {
        StopModulePlayback();
        ReleaseModulePlayer();
        const std::vector<unsigned char> image = LoadedImage(block);
        return !image.empty() && std::memcmp(g.musicBuffer, image.data(), image.size()) == 0;
    }
};

TEST_F(PowerTest, TheBallTurnsOnlyOffCells65To158AndLeavesBetweenTwoWallsRightAndDown) {
    struct Case {
        int cell;
        bool turns;
    };
    for (const Case c : {Case{64, false}, Case{65, true}, Case{158, true}, Case{159, false}}) {
        SCOPED_TRACE(c.cell);
        SetUp();
        // A ball at (160, 160) moving right into column 6 (x 192).
        tileMap.mapCells.At(6, 5) = c.cell;
        Actor& ball = Add(PowerBall, 158.0f, 160.0f);
        ball.vx = 1.5f;
        ball.vyOrDivisor = 0.0f;
        UpdateActors();
        EXPECT_EQ(ball.x, 159.5f);
        EXPECT_EQ(ball.vx, c.turns ? -1.5f : 1.5f);
        TearDown();
    }

    // Walls on both sides and above and below: right turns left then right again; down turns up
    // then down again.
    SetUp();
    for (auto [x, y] : {std::pair{5, 5}, std::pair{7, 5}, std::pair{6, 4}, std::pair{6, 6}}) tileMap.mapCells.At(x, y) = 100;
    Actor& ball = Add(PowerBall, 190.0f, 158.5f);
    ball.vx = 1.5f;
    ball.vyOrDivisor = 1.5f;
    g.stepPerFrame = 2.0f;  // a bounce takes this pass's step; the speed before it was older
    UpdateActors();
    EXPECT_EQ(ball.vx, 2.0f);
    EXPECT_EQ(ball.vyOrDivisor, 2.0f);
}

TEST_F(PowerTest, ABallReleasedLowInTheBottomFrameRowIsPutBackInsideAndSentUp) {
    std::vector<std::string> rows = OpenField();
    for (std::string& r : rows) {
        for (char& ch : r) ch = ch == '#' ? 'F' : ch;  // a frame of value 22 would not turn it
    }
    SetGrid(rows);
    for (int i = 0; i < 19; ++i) tileMap.mapCells.At(i, 18) = 100;
    Actor& ball = Add(PowerBall, 200.0f, 590.0f);
    ball.vx = 1.5f;
    ball.vyOrDivisor = 1.5f;
    Pass();
    EXPECT_EQ(ball.y, 544.0f);
    EXPECT_EQ(ball.vyOrDivisor, -1.5f);
    for (int i = 0; i < 100; ++i) Pass();
    EXPECT_LT(ball.y, 544.0f);
    EXPECT_LT(ball.vyOrDivisor, 0.0f);

    // Higher in the frame row its probe under it still finds the frame: it bounces as anywhere.
    Actor& high = Add(PowerBall, 300.0f, 560.0f);
    high.vyOrDivisor = 1.5f;
    Pass();
    EXPECT_EQ(high.y, 561.5f);
    EXPECT_EQ(high.vyOrDivisor, -1.5f);
}

TEST_F(PowerTest, CatchingTheBallStartsThePeriodWithItsMusicColourAwardAndFrightenedEnemies) {
    LoadMarkerSounds();
    StartSoundEffect(9, 1);
    Actor& walker = Add(Walker, 300.0f, 300.0f);
    walker.bornMs = g.nowMs;
    Add(Chaser, 400.0f, 100.0f).blockedDir = -1;
    Add(PowerBall, 40.0f, 41.0f);
    g.scoreMultiplier = 3;
    g.secondsCounter = 7;

    // Not while the hero is knocked up.
    g.heroHit = 1;
    UpdateActors();
    UpdatePowerPeriod();
    EXPECT_EQ(GetListSize(g.actorList), 3);
    EXPECT_EQ(g.heroColour, 0);
    g.heroHit = 0;

    SoundsStarted();
    Pass();
    EXPECT_TRUE(BufferHolds(MusicBlock::PowerMusic));
    StopModulePlayback();
    EXPECT_EQ(SoundsStarted(), 1 << 4);  // the award's sound; the ball's loop has stopped
    EXPECT_EQ(GetListSize(g.actorList), 2);
    for (int i = 0; i < 2; ++i) {
        const Actor& a = ActorAt(i);
        EXPECT_EQ(a.kind, Frightened);
        EXPECT_EQ(a.savedKind, i == 0 ? Walker : Chaser);
        EXPECT_GE(a.frame, 0);
        EXPECT_LE(a.frame, 3);
    }
    EXPECT_EQ(g.powerState, 0);
    EXPECT_EQ(g.powerStartSecond, 7);
    EXPECT_GE(g.heroColour, 2);
    EXPECT_LE(g.heroColour, 8);
    ASSERT_EQ(GetListSize(g.popupList), 1);
    RewindList(g.popupList);
    const auto* popup = static_cast<const ScorePopup*>(StepListElement(g.popupList));
    EXPECT_EQ(popup->x, 40);
    EXPECT_EQ(popup->y, 40.0f);
}

TEST_F(PowerTest, EachColourPaysItsInstantAward) {
    const std::map<int, std::pair<int, int>> awards = {{2, {500, 48}}, {3, {1200, 50}}, {4, {200, 21}}, {5, {300, 47}},
                                                      {6, {800, 49}},  {7, {100, 20}},  {8, {2000, 51}}};
    std::set<int> seenColours;
    for (std::uint32_t seed = 1; seed < 200 && seenColours.size() < 7; ++seed) {
        headless::SetRandomSeed(seed);
        g.score = 10;
        g.scoreMultiplier = 2;
        EmptyList(g.popupList);
        StartPowerPeriod();
        SCOPED_TRACE(g.heroColour);
        ASSERT_EQ(awards.count(g.heroColour), 1u);
        EXPECT_EQ(g.score, 10 + 2 * awards.at(g.heroColour).first);
        RewindList(g.popupList);
        EXPECT_EQ(static_cast<const ScorePopup*>(StepListElement(g.popupList))->quad, awards.at(g.heroColour).second);
        seenColours.insert(g.heroColour);
    }
    EXPECT_EQ(seenColours.size(), 7u);
}

TEST_F(PowerTest, EatingFrightenedEnemiesPaysRisingPointsTimesTheMultiplierEvenWhileHidden) {
    for (int i = 0; i < 9; ++i) Add(Frightened, 300.0f + 40.0f * (i % 3), 100.0f + 40.0f * (i / 3));
    Add(Frightened, 100.0f, 500.0f);  // keeps the list from emptying
    g.powerStartSecond = 7;
    g.scoreMultiplier = 2;
    g.enemiesSpawned = 3;
    g.frightenedHidden = 1;
    // The catch set the count to 1.
    Add(PowerBall, 40.0f, 40.0f);
    UpdateActors();
    StopModulePlayback();  // the power music, so the mix holds only the sounds
    EmptyList(g.popupList);
    LoadMarkerSounds();

    const int points[9] = {100, 200, 300, 500, 800, 1200, 2000, 2000, 2000};
    const int quads[9] = {20, 21, 47, 48, 49, 50, 51, 51, 51};
    int score = 0;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Actor& next = ActorAt(0);
        g.heroX = next.x;
        g.heroY = next.y;
        const float x = next.x, y = next.y;
        UpdateActors();
        score += 2 * points[i];
        EXPECT_EQ(g.score, score);
        EXPECT_EQ(g.enemiesSpawned, 2 - i);  // below 0 once the uncounted ones are eaten
        EXPECT_EQ(SoundsStarted(), 1 << 8);
        EXPECT_EQ(GetListSize(g.actorList), 9 - i);
        const auto* popup = static_cast<const ScorePopup*>(CurrentListElement(g.popupList));
        EXPECT_EQ(popup->quad, quads[i]);
        EXPECT_EQ(popup->x, static_cast<int>(x));
        EXPECT_EQ(popup->y, y);
        EXPECT_EQ(popup->life, 255);
    }
    // Hidden, they still send up sparks now and then.
    int sparks = 0;
    for (int i = 0; i < 200; ++i) {
        const int before = GetListSize(g.particleList);
        UpdateActors();
        sparks += GetListSize(g.particleList) > before ? 1 : 0;
    }
    EXPECT_GT(sparks, 0);
}

TEST_F(PowerTest, ThePeriodBlinksFromTheNinthSecondAndEndsAtTheTenthRestoringKindsAndMusic) {
    Add(Walker, 300.0f, 300.0f).frame = 3;
    Add(Chaser, 400.0f, 96.0f);
    StartPowerPeriod();  // at second 7
    g.enemiesSpawned = 2;
    g.fireBombsInRow = 14;
    LoadMarkerSounds();
    int firstHidden = -1;
    for (int second = 8; second <= 16; ++second) {
        g.secondsCounter = second;
        for (int i = 0; i < 20; ++i) {
            Pass();
            if (g.frightenedHidden == 1 && firstHidden < 0) firstHidden = second;
        }
        EXPECT_NE(g.heroColour, 0) << second;
        EXPECT_EQ(ActorAt(0).kind, Frightened) << second;
    }
    EXPECT_EQ(firstHidden, 7 + 9);
    g.secondsCounter = 17;
    Pass();
    EXPECT_EQ(g.powerStartSecond, 0);
    EXPECT_EQ(g.frightenedHidden, 0);
    EXPECT_EQ(g.heroColour, 0);
    EXPECT_EQ(g.fireBombsInRow, 0);
    ASSERT_EQ(GetListSize(g.actorList), 2);  // spawned ones are left: nobody enters
    EXPECT_EQ(ActorAt(0).kind, Walker);
    EXPECT_EQ(ActorAt(1).kind, Chaser);
    EXPECT_EQ(ActorAt(0).frame, 0);
    EXPECT_EQ(ActorAt(1).frame, 0);
    EXPECT_TRUE(BufferHolds(g.musicChoice <= 10 ? MusicBlock::RoundMusicA : MusicBlock::RoundMusicB));
}

TEST_F(PowerTest, EatingTheLastEnemyEndsThePeriodAndAWalkerAndAChaserEnter) {
    Add(Walker, 300.0f, 300.0f);
    StartPowerPeriod();
    g.enemiesSpawned = 4;  // released walkers eaten earlier still count; the last-eaten empties the list
    g.musicChoice = 15;
    g.heroX = 300.0f;
    g.heroY = 300.0f;
    const int particles = GetListSize(g.particleList);
    Pass();
    EXPECT_EQ(g.powerStartSecond, 0);
    EXPECT_EQ(g.heroColour, 0);
    EXPECT_EQ(g.enemiesSpawned, 1);
    ASSERT_EQ(GetListSize(g.actorList), 2);
    const Actor& walker = ActorAt(0);
    EXPECT_EQ(walker.kind, Walker);
    EXPECT_EQ(walker.nextKind, Homer);
    EXPECT_EQ(walker.x, 160.0f);
    EXPECT_EQ(walker.y, 64.0f);
    EXPECT_EQ(walker.bornMs, g.nowMs - 10);
    const Actor& chaser = ActorAt(1);
    EXPECT_EQ(chaser.kind, Chaser);
    EXPECT_EQ(chaser.x, 416.0f);
    EXPECT_EQ(chaser.bornMs, 0);
    EXPECT_GE(GetListSize(g.particleList), particles + 22);  // the walker's burst
    EXPECT_TRUE(BufferHolds(MusicBlock::RoundMusicB));
}

// ---- In the real flow ----

class PowerScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetMsPerFrame(17);
        folder_.Enter("power_scenario");
        headless::ScriptKey(scan::Escape, 1, 2);  // past the title's intro to its menu
        headless::ScriptKey(scan::Return, 3, 4);  // the game starts; the first round pass shows frame 6
    }
    void TearDown() override { folder_.Leave(); }
    void Play(int last, const std::function<void(int frame)>& each) {
        headless::SetFrameHook(each);
        headless::EndAfterFrame(last);
        EXPECT_EQ(headless::RunProgram(ProgramStart), 0);
    }
    TestFolder folder_;
};

TEST_F(PowerScenarioTest, TheTenthFireBombReleasesTheBallWhoseCatchStartsATenSecondPeriod) {
    constexpr int kFirstBomb = 10;
    constexpr int kCatch = 100;  // in the round's second second: a period is timed from a second above 0
    constexpr int kEat = 160;
    std::vector<unsigned char> powerImage, roundImage;
    int ballAt = 0, caughtAt = 0, caughtMs = 0, scoreBefore = 0, awardPaid = 0, colour = 0, eatScore = 0;
    int endedAt = 0, endedMs = 0, blinkAt = 0;
    bool powerPlayed = false, roundPlayedAgain = false, frightenedAll = false, restored = false;
    Play(kCatch + 660, [&](int frame) {
        if (frame == 1) {
            powerImage = LoadedImage(MusicBlock::PowerMusic);  // the title music is released for it
        }
        const std::vector<Actor*> all = ListedActors();
        int balls = 0;
        for (Actor* a : all) balls += a->kind == PowerBall ? 1 : 0;
        if (caughtAt == 0) {
            for (Actor* a : all) {  // no enemy may touch the hero before the catch
                a->bornMs = g.nowMs;
                if (a->kind == Chaser) a->x = a->y = 64.0f;
            }
        }
        g.heroX = 520.0f;  // out of everybody's way unless placed below
        g.heroY = 32.0f;
        if (frame >= kFirstBomb && frame < kFirstBomb + 10) HeroOnBomb(17 + frame - kFirstBomb);
        if (balls == 1 && ballAt == 0) ballAt = frame;
        if (frame >= kCatch && caughtAt == 0) {
            if (balls == 0) {
                caughtAt = frame;
                caughtMs = g.nowMs;
                colour = g.heroColour;
                awardPaid = g.score - scoreBefore;
                powerPlayed = std::memcmp(g.musicBuffer, powerImage.data(), powerImage.size()) == 0;
                frightenedAll = !all.empty();
                for (Actor* a : all) frightenedAll = frightenedAll && a->kind == Frightened;
            } else {
                scoreBefore = g.score;
                for (Actor* a : all) {
                    if (a->kind == PowerBall) {
                        g.heroX = a->x;
                        g.heroY = a->y;
                    }
                }
            }
        }
        if (caughtAt != 0 && frame == kEat) {  // onto the first frightened enemy
            eatScore = g.score;
            g.heroX = all.front()->x;
            g.heroY = all.front()->y;
        }
        if (caughtAt != 0 && frame == kEat + 1) eatScore = g.score - eatScore;
        if (caughtAt != 0 && frame > kEat + 1 && endedAt == 0) {
            if (blinkAt == 0 && g.frightenedHidden == 1) blinkAt = frame;
            if (g.heroColour == 0) {
                endedAt = frame;
                endedMs = g.nowMs;
                restored = !all.empty();
                for (Actor* a : all) restored = restored && a->kind != Frightened && a->frame == 0;
                roundImage = LoadedImage(g.musicChoice <= 10   ? MusicBlock::RoundMusicA
                                         : g.musicChoice <= 19 ? MusicBlock::RoundMusicB
                                                               : MusicBlock::RoundMusicC);
                roundPlayedAgain = std::memcmp(g.musicBuffer, roundImage.data(), roundImage.size()) == 0;
                EXPECT_EQ(g.fireBombsInRow, 0);
            }
        }
    });
    EXPECT_EQ(ballAt, kFirstBomb + 10);  // the pass after the tenth bomb's position shows it
    ASSERT_GT(caughtAt, 0);
    EXPECT_LE(caughtAt, kCatch + 2);
    EXPECT_TRUE(powerPlayed);
    EXPECT_TRUE(frightenedAll);
    EXPECT_GE(colour, 2);
    EXPECT_LE(colour, 8);
    // The instant award by colour, doubled by the multiplier of the ninth fire bomb.
    const std::map<int, int> award = {{2, 500}, {3, 1200}, {4, 200}, {5, 300}, {6, 800}, {7, 100}, {8, 2000}};
    EXPECT_EQ(awardPaid, 2 * award.at(colour));
    EXPECT_EQ(eatScore, 2 * 100);  // the first enemy eaten: 100, doubled
    ASSERT_GT(endedAt, 0);
    // The counter advances once a second; the catch falls anywhere within one: 9 to 10 seconds.
    EXPECT_GE(endedMs - caughtMs, 9000 - 17);
    EXPECT_LE(endedMs - caughtMs, 10000 + 17);
    // The blink: the last second.
    EXPECT_GT(blinkAt, endedAt - 60);
    EXPECT_LT(blinkAt, endedAt - 50);
    EXPECT_TRUE(restored);
    EXPECT_TRUE(roundPlayedAgain);
}

}  // namespace
