/*
 * Loads the embedded pictures into numbered sprites and quads, and can start their decoding early.
 * DecodeStartUpPicturesAhead gathers the bytes of the start-up items and hands them to
 * DecodePicturesAhead, and LoadStartUpPictures then loads the same items. Every load goes through
 * LoadPictureItem, which looks the item up with FindAsset before the sprite layer decodes it;
 * LoadQuad adds a quad over the sprite.
 */
#include "assets/pictures.h"

#include <vector>

#include "assets/catalogue.h"
#include "platform/draw2d.h"
#include "platform/quads.h"
#include "platform/sprites.h"

int LoadPictureItem(int n, std::string_view item, int mode) {
    const AssetBytes bytes = FindAsset(item);
    // A missing item still destroys sprite n, so no picture from an earlier load stays under that
    // number.
    if (!bytes.data) {
        DestroySprite(n);
        return 0;
    }
    return LoadSpriteImage(n, bytes.data, bytes.size, mode);
}

AssetBytes RoundBackgroundBytes(int round) {
    // Keeps the index round - 1 inside 0..4: round 5 reads kItemRoundBackgrounds[4], while round 0
    // or 6 gives empty bytes without calling FindAsset.
    if (round < 1 || round > 5) return {nullptr, 0};
    return FindAsset(pic::kItemRoundBackgrounds[round - 1]);
}

namespace {
void LoadQuad(int n, std::string_view item) {
    // The load's result is not checked, so the quad is made even when the item is missing and
    // sprite n has been destroyed.
    LoadPictureItem(n, item, pic::kModeTexture);
    CreateQuadFromSprite(n, n);
}
}  // namespace

void DecodeStartUpPicturesAhead() {
    using namespace pic;
    // The list follows the item order of LoadStartUpPictures; the grey square has no item and so
    // has no entry.
    std::vector<std::string_view> items = {kItemRoundBackgrounds[0], kItemFuseSheet, kItemHeroSheet,
                                           kItemWalkerSheet, kItemBouncerSheet, kItemChaserSheet,
                                           kItemHomerSheet, kItemBonusMeterStrip, kItemSidePanel,
                                           kItemDizzyStarSheet, kItemPopupPictures[0], kItemPopupPictures[1],
                                           kItemPopupPictures[2], kItemHitHero, kItemParticleGlows[0],
                                           kItemParticleGlows[1], kItemParticleGlows[2], kItemTitleFrame, kItemStar,
                                           kItemPowerBallSheet, kItemFrightenedSheet};
    for (const char* item : kItemMenuItemPictures) items.push_back(item);
    for (std::string_view item : {kItemTitleWordLeft, kItemTitleWordRight, kItemTitleBackdrop, kItemTitleHero})
        items.push_back(item);
    // Indices 3 to 7 are the 300 to 2000 points pictures, loaded last at start-up.
    for (int i = 3; i < 8; ++i) items.push_back(kItemPopupPictures[i]);
    std::vector<PictureBytes> pictures;
    for (std::string_view item : items) {
        const AssetBytes bytes = FindAsset(item);
        // Missing items are skipped, so DecodePicturesAhead gets only non-null data, and fewer
        // pictures when items are absent.
        if (bytes.data) pictures.push_back({bytes.data, bytes.size});
    }
    DecodePicturesAhead(pictures);
}

void LoadStartUpPictures() {
    using namespace pic;
    // 1. Ordinary sprites.
    LoadPictureItem(kRoundBackground, kItemRoundBackgrounds[0], kModeOrdinary);
    LoadPictureItem(kFuseSheet, kItemFuseSheet, kModeOrdinary);
    LoadPictureItem(kHeroSheet, kItemHeroSheet, kModeOrdinary);
    LoadPictureItem(kWalkerSheet, kItemWalkerSheet, kModeOrdinary);
    LoadPictureItem(kBouncerSheet, kItemBouncerSheet, kModeOrdinary);
    LoadPictureItem(kChaserSheet, kItemChaserSheet, kModeOrdinary);
    LoadPictureItem(kHomerSheet, kItemHomerSheet, kModeOrdinary);
    LoadPictureItem(kBonusMeterStrip, kItemBonusMeterStrip, kModeOrdinary);
    LoadPictureItem(kSidePanel, kItemSidePanel, kModeOrdinary);
    LoadPictureItem(kDizzyStarSheet, kItemDizzyStarSheet, kModeOrdinary);

    // 2. Points, the knocked-up hero and the three glows as quads.
    LoadQuad(kPopup100, kItemPopupPictures[0]);
    LoadQuad(kPopup200, kItemPopupPictures[1]);
    LoadQuad(kPopup1000, kItemPopupPictures[2]);
    LoadQuad(kHitHero, kItemHitHero);
    LoadQuad(kGlowRed, kItemParticleGlows[0]);
    LoadQuad(kGlowYellow, kItemParticleGlows[1]);
    LoadQuad(kGlowBlue, kItemParticleGlows[2]);

    // 3. The title's window frame.
    LoadPictureItem(kTitleFrame, kItemTitleFrame, kModeOrdinary);

    // 4. A dark grey square.
    CreateBlankSprite(kGreySquare, 256, 256, kModeTexture);
    // The fill is skipped when the sprite cannot be drawn on, but the quad is still made from it.
    if (BeginDrawingOn(GetSpriteDrawTarget(kGreySquare))) {
        FillBoxWithColour(0, 0, 256, 256, PackRgb(5, 5, 5));
        EndDrawing();
    }
    CreateQuadFromSprite(kGreySquare, kGreySquare);

    // 5. The star of the star field.
    LoadQuad(kStar, kItemStar);

    // 6. Power ball and frightened face.
    LoadPictureItem(kPowerBallSheet, kItemPowerBallSheet, kModeOrdinary);
    LoadPictureItem(kFrightenedSheet, kItemFrightenedSheet, kModeOrdinary);

    // 7. Title and menu quads, then the remaining points pictures.
    for (int i = 0; i < 4; ++i) LoadQuad(kMenuStartGame + i, kItemMenuItemPictures[i]);
    LoadQuad(kTitleWordLeft, kItemTitleWordLeft);
    LoadQuad(kTitleWordRight, kItemTitleWordRight);
    LoadQuad(kTitleBackdrop, kItemTitleBackdrop);
    LoadQuad(kTitleHero, kItemTitleHero);
    LoadQuad(kPopup300, kItemPopupPictures[3]);
    LoadQuad(kPopup500, kItemPopupPictures[4]);
    LoadQuad(kPopup800, kItemPopupPictures[5]);
    LoadQuad(kPopup1200, kItemPopupPictures[6]);
    LoadQuad(kPopup2000, kItemPopupPictures[7]);
}
