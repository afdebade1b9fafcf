/*
 * Assigns freshly built default values to the shared states hs, keyReader and entryLineState.
 */
#include "scores/scores.h"

#include "scores/entry_line.h"
#include "scores/key_reader.h"
#include "scores/table.h"

void ResetScoresState() {
    hs = HighScoreTable{};
    keyReader = KeyReaderState{};
    entryLineState = EntryLineState{};
}
