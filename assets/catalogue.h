/*
 * Gives each picture the game uses a fixed object number and names the embedded item it is decoded
 * from, so the loaders in assets/pictures.cpp can pair a number with an item. The start-up numbers
 * fall into two groups: ordinary sprites that stay sprites, and texture sprites that
 * LoadStartUpPictures turns into a quad under the same number. The higher numbers belong to
 * screens that load and free their own pictures. The item arrays are indexed from zero in the
 * order of their numbered counterparts, so round k's background is kItemRoundBackgrounds[k - 1].
 */
#pragma once
// Object numbers of the game's pictures and quads, and the names of the picture items.
// A quad always has the number of the texture sprite it is made from.

namespace pic {

// Sprites loaded at start-up (ordinary sprites, mode 0).
constexpr int kHeroSheet = 1;
constexpr int kWalkerSheet = 2;
constexpr int kBouncerSheet = 3;
constexpr int kChaserSheet = 4;
constexpr int kHomerSheet = 5;
constexpr int kBonusMeterStrip = 9;
constexpr int kSidePanel = 10;
constexpr int kFuseSheet = 11;
constexpr int kDizzyStarSheet = 12;
// An ordinary sprite, even though its number sits among the quad numbers.
constexpr int kTitleFrame = 27;
constexpr int kPowerBallSheet = 30;
constexpr int kFrightenedSheet = 31;
constexpr int kRoundBackground = 201;

// Texture sprites made into quads at start-up.
constexpr int kPopup100 = 20;
constexpr int kPopup200 = 21;
constexpr int kPopup1000 = 22;
constexpr int kHitHero = 23;
constexpr int kGlowRed = 24;
constexpr int kGlowYellow = 25;
constexpr int kGlowBlue = 26;
// LoadStartUpPictures makes this square 256 x 256 in texture mode instead of loading it from an
// item.
constexpr int kGreySquare = 28;  // made blank and filled with RGB(5, 5, 5)
constexpr int kStar = 29;
// The four menu numbers must stay consecutive, because LoadStartUpPictures loads them as
// kMenuStartGame + i with item kItemMenuItemPictures[i].
constexpr int kMenuStartGame = 36;
constexpr int kMenuHighScores = 37;
constexpr int kMenuAbout = 38;
constexpr int kMenuExitGame = 39;
constexpr int kTitleWordLeft = 40;
constexpr int kTitleWordRight = 41;
constexpr int kTitleBackdrop = 45;
constexpr int kTitleHero = 46;
// The later points quads, 300 to 2000, take kItemPopupPictures[3] to [7] in that order.
constexpr int kPopup300 = 47;
constexpr int kPopup500 = 48;
constexpr int kPopup800 = 49;
constexpr int kPopup1200 = 50;
constexpr int kPopup2000 = 51;

// Loaded, made or freed later by the screens that use them.
constexpr int kEntryCursor = 4500;
constexpr int kScoreTableHeading = 4995;
constexpr int kEntryPanel = 4998;  // sprite and quad, blank 32 x 32 filled with RGB(5, 25, 5)
constexpr int kEntryHero = 4999;
constexpr int kScoreCanvas = 5000;
constexpr int kScreenshot = 10000;
constexpr int kBonusScreenPicture = 12000;
constexpr int kTileSheet = 59999;

// Sprite surface modes.
constexpr int kModeOrdinary = 0;
constexpr int kModeSystemMemory = 1;
constexpr int kModeTexture = 4;

// Item names.
inline constexpr const char* kItemTileSheet = "tileSheetPicture.png";
inline constexpr const char* kItemFuseSheet = "fuseSheet.bmp";
inline constexpr const char* kItemHeroSheet = "heroSheet.png";
// Only the first is loaded at start-up, under kRoundBackground; RoundBackgroundBytes hands out any
// of the five by round.
inline constexpr const char* kItemRoundBackgrounds[5] = {"roundBackgrounds1.jpg", "roundBackgrounds2.jpg",
                                                         "roundBackgrounds3.jpg", "roundBackgrounds4.jpg",
                                                         "roundBackgrounds5.jpg"};
inline constexpr const char* kItemSidePanel = "sidePanel.jpg";
inline constexpr const char* kItemBonusMeterStrip = "bonusMeterStrip.png";
inline constexpr const char* kItemDizzyStarSheet = "dizzyStarSheet.png";
// The points pictures in catalogue order: 100, 200, 1000, 300, 500, 800, 1200, 2000.
inline constexpr const char* kItemPopupPictures[8] = {"popupPictures1.bmp", "popupPictures2.bmp", "popupPictures3.bmp",
                                                      "popupPictures4.bmp", "popupPictures5.bmp", "popupPictures6.bmp",
                                                      "popupPictures7.bmp", "popupPictures8.bmp"};
inline constexpr const char* kItemHitHero = "hitHeroPicture.png";
inline constexpr const char* kItemParticleGlows[3] = {"particleGlows1.png", "particleGlows2.png", "particleGlows3.png"};
inline constexpr const char* kItemTitleFrame = "titleFrame.png";
inline constexpr const char* kItemStar = "starPicture.png";
inline constexpr const char* kItemPowerBallSheet = "powerBallSheet.png";
inline constexpr const char* kItemFrightenedSheet = "frightenedSheet.png";
inline constexpr const char* kItemMenuItemPictures[4] = {"menuItemPictures1.png", "menuItemPictures2.png",
                                                         "menuItemPictures3.png", "menuItemPictures4.png"};
inline constexpr const char* kItemTitleWordLeft = "titleWordLeft.png";
inline constexpr const char* kItemTitleWordRight = "titleWordRight.png";
inline constexpr const char* kItemTitleBackdrop = "titleBackdrop.jpg";
inline constexpr const char* kItemTitleHero = "titleHeroPicture.png";
// These later items are absent from both start-up lists in assets/pictures.cpp.
inline constexpr const char* kItemScoreTableHeading = "scoreTableHeading.png";
inline constexpr const char* kItemEntryHero = "entryHeroPicture.png";
inline constexpr const char* kItemEntryCursor = "entryCursor.bmp";
inline constexpr const char* kItemBonusScreenPicture = "bonusScreenPicture.jpg";
inline constexpr const char* kItemWalkerSheet = "walkerSheet.png";
inline constexpr const char* kItemBouncerSheet = "bouncerSheet.png";
inline constexpr const char* kItemChaserSheet = "chaserSheet.png";
inline constexpr const char* kItemHomerSheet = "homerSheet.png";

}  // namespace pic
