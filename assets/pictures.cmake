# Every picture of the game, drawn by tools/picgen (which also writes contact-sheet.png beside them).
fuselark_generated_assets(TOOL picgen
  OUTPUTS
    tileSheetPicture.png fuseSheet.bmp heroSheet.png
    roundBackgrounds1.jpg roundBackgrounds2.jpg roundBackgrounds3.jpg roundBackgrounds4.jpg roundBackgrounds5.jpg
    sidePanel.jpg bonusMeterStrip.png dizzyStarSheet.png
    popupPictures1.bmp popupPictures2.bmp popupPictures3.bmp popupPictures4.bmp
    popupPictures5.bmp popupPictures6.bmp popupPictures7.bmp popupPictures8.bmp
    hitHeroPicture.png particleGlows1.png particleGlows2.png particleGlows3.png
    titleFrame.png starPicture.png powerBallSheet.png frightenedSheet.png
    menuItemPictures1.png menuItemPictures2.png menuItemPictures3.png menuItemPictures4.png
    titleWordLeft.png titleWordRight.png titleBackdrop.jpg titleHeroPicture.png
    scoreTableHeading.png entryHeroPicture.png entryCursor.bmp bonusScreenPicture.jpg
    walkerSheet.png bouncerSheet.png chaserSheet.png homerSheet.png)
