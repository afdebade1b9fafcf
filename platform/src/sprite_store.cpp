/*
 * Keeps the numbered sprites and the 16-bit back buffer that blits and fills draw into. Sprites
 * live in a map from number to heap object, so a reference from MakeSprite or a pointer from
 * FindSprite stays valid until that number is removed, replaced or cleared. Each creation and each
 * SpriteChanged call stamps the sprite with the next value of one shared counter, so a later
 * change always carries a larger stamp.
 */
#include "internal.h"

#include <memory>
#include <unordered_map>

namespace plat {
namespace {
std::unordered_map<int, std::unique_ptr<Sprite>>& Store() {
    static std::unordered_map<int, std::unique_ptr<Sprite>> store;
    return store;
}
std::uint16_t backBuffer[kScreenWidth * kScreenHeight];
// Starts at 0 and is pre-incremented, so the first stamp handed out is 1.
std::uint64_t lastChange = 0;
}  // namespace

void SpriteChanged(Sprite& s) { s.changes = ++lastChange; }

std::uint16_t* BackBuffer() { return backBuffer; }

bool SpriteSizeAllowed(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSpriteSide || height > kMaxSpriteSide) return false;
    // The area is checked separately because both sides can be within kMaxSpriteSide while their
    // product is still too large; the product is taken in size_t so it cannot overflow int.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= kMaxSpritePixels;
}

Sprite* FindSprite(int n) {
    auto it = Store().find(n);
    return it == Store().end() ? nullptr : it->second.get();
}

Sprite& MakeSprite(int n, int width, int height, int mode) {
    auto s = std::make_unique<Sprite>();
    s->width = width;
    s->height = height;
    s->mode = mode;
    // Every sprite starts with exactly width * height zeroed pixels; blits and collision tests
    // index rows by width and rely on this size.
    s->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    s->clipWidth = width;
    s->clipHeight = height;
    SpriteChanged(*s);
    Sprite& ref = *s;
    // Assigning over a number in use destroys the old sprite, so any reference or pointer to it is
    // no longer valid.
    Store()[n] = std::move(s);
    return ref;
}

void RemoveSprite(int n) { Store().erase(n); }
void ClearSprites() {
    ForgetPicturesDecodedAhead();
    Store().clear();
}

}  // namespace plat
