#pragma once
// The fire-bomb bonus screen after a round cleared with 20 to 24 fire bombs.

// Shows bonusAward and adds it to the score when the screen ends.
void ShowFireBombBonus();

struct BonusValues {
    int bonusPulse = 0;          // level of the figures' pulsing colour; runs on from screen to screen
    int bonusPulseDir = 0;       // 0 rising, 1 falling
    int bonusExitPressed = 0;    // Esc released or a fresh fire-button press in this pass
    int bonusSpaceReleased = 0;  // Space released in this pass
};
const BonusValues& CurrentBonusValues();
// Back to program start: the pulse starts from black.
void ResetBonusState();
