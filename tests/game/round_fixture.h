#pragma once
// A small round for the round steps' tests: a grid drawn from text, the four lists, solid sprites
// for the contact test and the play speeds of 100 passes per second.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/records.h"
#include "game/round_steps.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/lists.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "tilemap/tilemap.h"

// An uncompressed 24-bit BMP of one colour.
inline std::vector<unsigned char> SolidBmp(int width, int height, unsigned char r, unsigned char gr,
                                           unsigned char b) {
    const int stride = (width * 3 + 3) & ~3;
    const int size = 54 + stride * height;
    std::vector<unsigned char> bmp(static_cast<std::size_t>(size), 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &bmp[static_cast<std::size_t>(54 + y * stride + x * 3)];
            p[0] = b;
            p[1] = gr;
            p[2] = r;
        }
    }
    return bmp;
}

inline void LoadSolidSprite(int n, int width, int height) {
    const std::vector<unsigned char> bmp = SolidBmp(width, height, 200, 200, 200);
    ASSERT_NE(LoadSpriteImagePlain(n, bmp.data(), bmp.size()), 0);
}

// Sounds as markers: sound n (1 to 9) is a click of 48 samples at level 2^n, so the mix just after a
// step is the sum of the sounds the step started (or that still loop), one bit per sound.
inline void LoadMarkerSounds() {
    for (int n = 1; n <= 9; ++n) {
        std::vector<unsigned char> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                          16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0,
                                          2, 0, 16, 0, 'd', 'a', 't', 'a', 96, 0, 0, 0};
        for (int i = 0; i < 48; ++i) {
            wav.push_back(static_cast<unsigned char>((1 << n) & 0xFF));
            wav.push_back(static_cast<unsigned char>((1 << n) >> 8));
        }
        wav[4] = static_cast<unsigned char>(wav.size() - 8);
        ASSERT_NE(LoadSoundFromMemory(n, wav.data(), wav.size()), 0) << n;
    }
}
// The sounds started since the last call, bit n for sound n; the clicks started before have ended.
inline int SoundsStarted() { return headless::RenderAudio(64)[2 * 16]; }

// Cell values by character: '#' solid 64, '.' empty, 'A'..'X' the bombs 17..40, 'h' hero start 255,
// 's' spawn point 254, 'c' chaser start 253. The grid gets the map's extra column and row of zeros.
inline void SetGrid(const std::vector<std::string>& rows) {
    TileGrid& grid = tileMap.mapCells;
    grid.columns = static_cast<int>(rows[0].size()) + 1;
    grid.rows = static_cast<int>(rows.size()) + 1;
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * grid.rows, 0);
    tileMap.tileSize = 32;
    tileMap.mapWidth = grid.columns - 1;
    tileMap.mapHeight = grid.rows - 1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            int v = 0;
            if (c == '#') v = 64;
            if (c >= 'A' && c <= 'X') v = 17 + (c - 'A');
            if (c == 'h') v = 255;
            if (c == 's') v = 254;
            if (c == 'c') v = 253;
            grid.At(x, y) = v;
        }
    }
}

// A 19 x 19 playfield in a frame of solid cells, open inside.
inline std::vector<std::string> OpenField() {
    std::vector<std::string> rows(19, "#.................#");
    rows[0] = rows[18] = std::string(19, '#');
    return rows;
}

class RoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ReleaseGameData();  // tests call SetUp again for each case
        g = GameGlobals{};
        g.pi = 3.1415925f;
        g.bombList = CreateLinkedList(sizeof(Bomb));
        g.popupList = CreateLinkedList(sizeof(ScorePopup));
        g.actorList = CreateLinkedList(sizeof(Actor));
        g.particleList = CreateLinkedList(sizeof(Particle));
        ResetRoundStepsState();
        g.stepPerFrame = 1.5f;
        g.degPerFrame = 0.9f;
        g.scoreMultiplier = 1;
        g.lives = 3;
        g.litBombId = -1;
        SetGrid(OpenField());
    }
    void TearDown() override {
        ReleaseGameData();
        g = GameGlobals{};
        tileMap = TileMapGlobals{};
    }

    // The animation clock as the round loop runs it when every pass ticks: a fast step every second
    // pass, a slow step every eighth.
    void TickClock() {
        g.animTick += 1;
        if (g.animTick == 3) {
            g.slowTick += 1;
            g.animTick = 0;
        }
        if (g.slowTick == 5) g.slowTick = 0;
    }
    void SettleClock() {
        if (g.animTick == 0) g.animTick = 1;
        if (g.slowTick == 0) {
            g.slowTick = 1;
            StepDizzySpell();
        }
    }

    static Actor& ActorAt(int index) {
        RewindList(g.actorList);
        void* e = nullptr;
        for (int i = 0; i <= index; ++i) e = StepListElement(g.actorList);
        return *static_cast<Actor*>(e);
    }
};
