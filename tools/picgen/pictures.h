#pragma once
// Every picture of the game, each made by one function.
#include "art.h"

namespace pics {
using art::Image;

// Hero (hero.cpp)
Image HeroSheet();
Image HitHeroPicture();
Image TitleHeroPicture();
Image EntryHeroPicture();
Image EntryCursor();

// Small sprites and sheets (sprites.cpp)
Image TileSheet();
Image FuseSheet();
Image WalkerSheet();
Image BouncerSheet();
Image ChaserSheet();
Image HomerSheet();
Image PowerBallSheet();
Image FrightenedSheet();
Image DizzyStarSheet();
Image PopupPicture(int points);
Image ParticleGlow(int which);  // 0 red, 1 yellow, 2 blue
Image StarPicture();
Image BonusMeterStrip();
// A round red bomb with its fuse, lit when `spark`, drawn into img with its body centred at (cx, cy).
void DrawBomb(Image& img, float cx, float cy, float r, bool spark);

// Scenes (scenes.cpp)
Image RoundBackground(int k);  // 1..5
Image SidePanel();
Image TitleBackdrop();
Image TitleFrame();
Image BonusScreenPicture();

// Lettering (lettering.cpp)
Image MenuItemPicture(int i);  // 0..3
Image TitleWordLeft();
Image TitleWordRight();
Image ScoreTableHeading();

}  // namespace pics
