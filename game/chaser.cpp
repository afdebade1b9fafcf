// Placing a new chaser at its start cell.
#include <string>

#include "game/records.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "tilemap/tilemap.h"

void AddChaser() {
    const std::string found = FindTile(253);
    const int column = ReadColumnField(found);
    const int row = ReadRowField(found);
    auto* chaser = static_cast<Actor*>(InsertListElement(g.actorList));
    chaser->kind = Chaser;
    chaser->dir = 0;
    chaser->frame = 0;
    chaser->x = static_cast<float>(32 * column);
    chaser->y = static_cast<float>(32 * row);
    chaser->spawnEveryOrMove = -1;
}
