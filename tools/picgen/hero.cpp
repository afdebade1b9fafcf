// The hero: a caped flyer in a red suit, blue hood, gloves and boots, white cape and a gold belt.
// One rig, posed per frame and drawn at any scale, in side view (facing right, mirrored by the
// transform so the light still comes from the top left) and in front view.
#include <cmath>

#include "pictures.h"

namespace pics {
using namespace art;

namespace {

// Default colours on the 0..255 scale that Hex produces; every frame and picture function below
// draws with a default-constructed Palette.
struct Palette {
    Col suit = Hex(0xDC2C34);
    Col hood = Hex(0x2F66E0);
    Col cape = Hex(0xF0F2FA);
    Col gold = Hex(0xFFCC2A);
    Col skin = Hex(0xFFC9A2);
    Col eye = Hex(0xFAFAFF);
    Col pupil = Hex(0x1A1A34);
};

// Model space: the 30 x 31 frame of a sheet cell. The transform maps it to pixels.
struct Xf {
    // Scale from model units to pixels; it multiplies every offset from the pivot and, through
    // Pen, every radius and shading depth.
    float s = 1;
    V2 pivot{15, 15.5f};
    V2 at{15, 15.5f};
    float rot = 0;  // degrees, clockwise on the screen
    bool flip = false;
    // Maps a model point to pixels: offset from pivot, mirror x if flipped, rotate, scale, then
    // add at. Mirroring comes before rotating, so a flipped figure still turns clockwise for
    // positive rot. With the defaults the map is the identity; with flip alone, model (20, 10)
    // becomes offset (5, -5.5), then (-5, -5.5), then pixel (10, 10), a mirror about x = 15.
    V2 P(V2 m) const {
        V2 p = m - pivot;
        if (flip) p.x = -p.x;
        return at + Rot(p, rot) * s;
    }
};

// Draws shapes in model space onto a borrowed image through its own copy of the transform. The
// stroke width is passed to Draw as given, in pixels, and is not multiplied by xf.s, so each
// caller picks a stroke to suit its scale.
struct Pen {
    Image& img;
    Xf xf;
    float stroke;
    bool strokeOn = true;  // off for the small face details, which an outline would swallow
    float cur() const { return strokeOn ? stroke : 0.f; }
    // Replaces the Paint's own depth with a model-space depth times the scale. The depth passed to
    // Pillow at the call sites below is therefore overwritten by whatever depth each Pen method
    // chooses.
    Paint scaled(Paint p, float depth) const {
        p.depth = depth * xf.s;
        return p;
    }
    // A circle rounds off over its whole radius: the radius is also the shading depth.
    void circle(V2 c, float r, const Paint& p) { Draw(img, Circle(xf.P(c), r * xf.s), scaled(p, r), cur()); }
    void capsule(V2 a, V2 b, float ra, float rb, const Paint& p) {
        // Shading depth is 0.9 of the thinner end's radius, so the pillow rounding spans nearly
        // the full tube.
        Draw(img, TaperCapsule(xf.P(a), xf.P(b), ra * xf.s, rb * xf.s), scaled(p, std::min(ra, rb) * 0.9f), cur());
    }
    // Each vertex goes through the transform before the polygon is built, so the distance field is
    // in pixels.
    void poly(const std::vector<V2>& pts, const Paint& p, float depth = 3) {
        std::vector<V2> q;
        for (V2 v : pts) q.push_back(xf.P(v));
        Draw(img, Polygon(q), scaled(p, depth), cur());
    }
    // Mirroring reverses the sense of the ellipse's own rotation, so it is negated when flipped
    // before the transform's rotation is added.
    Sdf ellipseSdf(V2 c, float rx, float ry, float rot) const {
        float r = (xf.flip ? -rot : rot) + xf.rot;
        return Ellipse(xf.P(c), rx * xf.s, ry * xf.s, r);
    }
    void ellipse(V2 c, float rx, float ry, float rot, const Paint& p, bool withStroke = true) {
        Draw(img, ellipseSdf(c, rx, ry, rot), scaled(p, std::min(rx, ry)), withStroke ? cur() : 0.f);
    }
    // Intersect keeps only points inside both shapes; used to trim the belt to the torso and the
    // face to the hood.
    void clipped(const Sdf& s, const Sdf& clip, const Paint& p, float depth, bool withStroke = true) {
        Draw(img, Intersect(s, clip), scaled(p, depth), withStroke ? cur() : 0.f);
    }
};

// A closed Catmull-Rom curve through the points: soft cloth edges instead of folded paper.
std::vector<V2> Smoothed(const std::vector<V2>& p, int steps = 6) {
    // For each point emits `steps` samples of the Catmull-Rom segment from it to the next, with
    // neighbours wrapping round, so the result has size() * steps points. At t = 0 the formula
    // reduces to (2 * p1) * 0.5 = p1, so the curve passes through every input point; t never
    // reaches 1, since that sample is the next segment's first. An empty input gives an empty
    // output.
    std::vector<V2> out;
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        V2 p0 = p[(i + n - 1) % n], p1 = p[i], p2 = p[(i + 1) % n], p3 = p[(i + 2) % n];
        for (int k = 0; k < steps; ++k) {
            float t = float(k) / steps, t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
                           (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
                          0.5f);
        }
    }
    return out;
}

// Angle from straight down towards +x in model space, where y grows downward: 0 gives (0, 1), 90
// gives (1, 0).
V2 Dir(float deg) { return {std::sin(deg * kPi / 180), std::cos(deg * kPi / 180)}; }  // 0 = down, 90 = forward

// ---- Side view ----
struct SidePose {
    // Body tilt in degrees; positive tips the upper body towards +x.
    float lean = 0;
    float thighF = 0, shinF = 0, thighB = 0, shinB = 0;  // absolute angles from straight down, forward positive
    float armF = 0, foreF = 0, armB = 0, foreB = 0;
    int cape = 0;  // 0 hanging behind, 1 streaming back and down, 2 blown upwards, 3 streaming back, 4 trailing towards the feet
    float headTilt = 0;  // degrees the head turns up from the body's line
    // Extra distance added to the back offset of some cape points, pushing those tips further
    // behind.
    float wave = 0;
    // Added to every body y; positive moves the figure down.
    float bob = 0;
    int face = 0;  // 0 normal, 1 dizzy crosses, 2 grin
    bool thumb = false;
};

// Paints back to front, each part covering the ones before: cape, back arm, back leg, torso with
// belt and emblem, hood tail, hood, face, front leg, front arm.
void DrawSide(Pen& pen, const SidePose& p, const Palette& pal) {
    V2 hip{14.6f, 20.0f + p.bob};
    // Lean 0 gives (0, -1), screen up in model space; lean 6 gives about (0.105, -0.995).
    V2 up = {std::sin(p.lean * kPi / 180), -std::cos(p.lean * kPi / 180)};
    // Up turned a quarter to the right: (1, 0) at lean 0, about (0.995, 0.105) at lean 6.
    V2 fwd = {-up.y, up.x};
    V2 neck = hip + up * 8.0f;
    V2 shoulder = neck - up * 1.3f;

    // Cape, behind everything.
    {
        // Two anchors at the neck, just in front and behind, where every cape outline except the
        // default case starts.
        V2 a = neck + fwd * 1.4f - up * 0.2f, b = neck - fwd * 2.4f - up * 0.1f;
        std::vector<V2> pts{a, b};
        // A point `back` units behind the neck and `down` units below it along the leaned body
        // axis; a negative `down` lies above the neck, as in the blown-up cape.
        auto at = [&](float back, float down) { return neck - fwd * back - up * down; };
        float w = p.wave;
        switch (p.cape) {
            case 0:
                pts.insert(pts.end(), {at(5.0f, 2.5f), at(9.2f + w, 10.5f), at(9.6f + w, 15.0f), at(7.0f + w * 0.5f, 14.0f),
                                       at(5.0f, 16.2f), at(2.5f, 14.2f), at(0.8f, 9.f)});
                break;
            case 1:
                pts.insert(pts.end(), {at(5.5f, 2.f), at(11.5f + w, 7.5f), at(12.0f + w, 12.f), at(9.f, 11.f),
                                       at(7.5f, 14.f), at(4.f, 12.5f), at(0.8f, 8.f)});
                break;
            case 2:
                pts.insert(pts.end(), {at(5.5f, -0.5f), at(11.5f + w, -6.5f), at(9.5f, -4.0f), at(9.5f + w, -9.5f),
                                       at(5.5f, -5.5f), at(3.0f, -7.5f), at(1.0f, -1.5f)});
                break;
            case 3:
                pts.insert(pts.end(), {at(6.f, 1.5f), at(12.f + w, 2.5f), at(11.f, 5.f), at(13.5f + w, 7.5f),
                                       at(8.f, 8.f), at(1.0f, 7.f)});
                break;
            // Any cape value other than 0..3 lands here and replaces the whole list, neck anchors
            // included.
            default:
                pts = {neck + fwd * 1.6f - up * 0.4f, at(2.6f, 0.f), at(6.0f, 5.f), at(8.5f + w, 11.f), at(7.0f, 15.f),
                       at(9.5f + w, 20.5f), at(6.0f, 19.5f), at(4.5f, 24.f), at(1.5f, 17.f), at(-0.5f, 9.f)};
                break;
        }
        Paint cloth = Pillow(pal.cape, 2.6f, 0.15f);
        pen.poly(Smoothed(pts), cloth, 2.6f);
    }

    // Back limbs are darkened to 72% so they read as further away.
    Paint suitBack = Pillow(pal.suit * 0.72f, 2, 0.2f);
    Paint suit = Pillow(pal.suit, 2, 0.3f);
    Paint hood = Pillow(pal.hood, 2, 0.4f);
    Paint hoodBack = Pillow(pal.hood * 0.72f, 2, 0.2f);

    // Limbs use absolute angles, not angles relative to the parent joint. The glove circle is
    // wider than the forearm so the fist stands out.
    auto arm = [&](float upper, float fore, const Paint& sleeve, const Paint& glove, bool thumb) {
        V2 elbow = shoulder + Dir(upper) * 3.7f;
        V2 hand = elbow + Dir(fore) * 3.3f;
        pen.capsule(shoulder, elbow, 1.85f, 1.65f, sleeve);
        pen.capsule(elbow, hand, 1.65f, 1.5f, sleeve);
        pen.circle(hand, 1.95f, glove);
        if (thumb) {
            // The model direction that lands on screen up after the transform: the rotation is
            // undone, and its sign flips when mirrored because mirroring reverses the rotation's
            // sense. The thumb thus points up on screen at any rot, for example with rot 72 in the
            // entry picture.
            V2 screenUp = Rot(V2{0, -1}, -pen.xf.rot * (pen.xf.flip ? -1.f : 1.f));
            pen.capsule(hand + screenUp * 0.9f, hand + screenUp * 3.3f, 0.85f, 0.75f, glove);
        }
    };
    // The foot is a short capsule at 90 degrees forward of the shin's direction, so it stays
    // square to the shin whatever the leg angle.
    auto leg = [&](float thigh, float shin, const Paint& trouser, const Paint& boot) {
        V2 knee = hip + Dir(thigh) * 4.3f;
        V2 foot = knee + Dir(shin) * 3.7f;
        pen.capsule(hip, knee, 2.25f, 1.95f, trouser);
        pen.capsule(knee, foot, 1.95f, 1.8f, boot);
        pen.capsule(foot, foot + Dir(shin + 90) * 1.7f, 1.7f, 1.35f, boot);
    };

    // Back limbs come before the torso so the torso hides their roots.
    arm(p.armB, p.foreB, suitBack, hoodBack, false);
    leg(p.thighB, p.shinB, suitBack, hoodBack);

    // Rotating up towards fwd: positive headTilt tips the head forward, negative tips it back.
    V2 headUp = Rot(up, p.headTilt);
    V2 head = neck + headUp * 4.9f + fwd * 0.6f;

    // Torso with belt and chest emblem.
    pen.capsule(hip + up * 1.2f, neck, 3.3f, 3.8f, suit);
    {
        // Rebuilds in pixels the same torso shape drawn just above, for use as the belt's clip.
        Sdf torso = TaperCapsule(pen.xf.P(hip + up * 1.2f), pen.xf.P(neck), 3.3f * pen.xf.s, 3.8f * pen.xf.s);
        // The band is 10 units long, wider than the torso on both sides; the clip cuts it to the
        // torso's outline.
        Sdf band = Capsule(pen.xf.P(hip + up * 1.5f - fwd * 5), pen.xf.P(hip + up * 1.5f + fwd * 5), 0.95f * pen.xf.s);
        // No stroke, so the belt gets no ink ring inside the torso.
        pen.clipped(band, torso, Pillow(pal.gold, 0.8f, 0.5f), 0.9f, false);
        pen.circle(neck - up * 3.0f + fwd * 1.7f, 1.05f, Pillow(pal.gold, 1, 0.6f));
    }

    // Head: hood with a pointed tail, the face opening towards the front.
    {
    // These shadow the body axes with the head's own, so hood tail, face and eyes all follow
    // headTilt.
    V2 up = headUp, fwd = {-headUp.y, headUp.x};
    // The hood tail comes before the hood circle so the circle covers its base.
    pen.poly({head - fwd * 2.5f + up * 3.5f, head - fwd * 7.2f + up * 3.0f, head - fwd * 4.6f + up * 0.2f}, hood, 1.2f);
    pen.circle(head, 5.3f, hood);
    {
        Sdf hoodS = Circle(pen.xf.P(head), (5.3f - 0.25f) * pen.xf.s);
        Paint skin = Pillow(pal.skin, 1.6f, 0.0f);
        skin.pillow = 0.35f;
        // The face region is a circle just inside the hood plus a small bump ahead of it, so the
        // skin stays inside the hood except for the nose.
        Sdf face = Union(Circle(pen.xf.P(head), 5.05f * pen.xf.s), Circle(pen.xf.P(head + fwd * 5.2f - up * 0.6f), 0.9f * pen.xf.s));
        // The face ellipse turns with lean, not with headTilt.
        pen.clipped(pen.ellipseSdf(head + fwd * 2.6f - up * 0.9f, 3.2f, 3.5f, p.lean), face, skin, 1.6f);
        V2 eye = head + fwd * 3.1f - up * 0.1f;
        // Every face detail is drawn without outline; it is switched back on below.
        pen.strokeOn = false;
        // Dizzy eyes are an X of two crossing capsules reaching k units from the eye centre along
        // each diagonal.
        if (p.face == 1) {
            float k = 0.9f;
            pen.capsule(eye + V2{-k, -k}, eye + V2{k, k}, 0.42f, 0.42f, Flat(pal.pupil));
            pen.capsule(eye + V2{-k, k}, eye + V2{k, -k}, 0.42f, 0.42f, Flat(pal.pupil));
        } else {
            pen.ellipse(eye, 0.85f, 1.3f, p.lean, Flat(pal.eye), false);
            pen.circle(eye + fwd * 0.35f + up * -0.15f, 0.6f, Flat(pal.pupil));
        }
        // The grin is a short dark line below and ahead of the eye.
        if (p.face == 2) pen.capsule(head + fwd * 2.6f - up * 2.3f, head + fwd * 4.0f - up * 1.9f, 0.35f, 0.35f, Flat(pal.pupil));
        // Must be restored here: the front leg and arm drawn next need their outline.
        pen.strokeOn = true;
    }
    }

    leg(p.thighF, p.shinF, suit, hood);
    arm(p.armF, p.foreF, suit, hood, p.thumb);
}

// ---- Front view ----
struct FrontPose {
    // Each limb's sine is multiplied by its side's sign, so positive angles always swing away from
    // the body.
    float armL = 20, foreL = 20, armR = 20, foreR = 20;  // from straight down, outwards positive
    float legL = 6, shinL = 4, legR = 6, shinR = 4;
    // Multiplies thigh and shin lengths alike.
    float legScale = 1;
    int cape = 0;  // 0 hanging, 1 spread wide, 2 blown up beside the head
    int face = 0;  // 0 normal, 1 dizzy, 2 determined grin
    float bob = 0;
};

// Paints back to front: cape, legs, torso, belt and buckle, chest emblem, arms, hood, face.
void DrawFront(Pen& pen, const FrontPose& p, const Palette& pal) {
    float cx = 15;
    V2 hipC{cx, 20.0f + p.bob};
    V2 neck{cx, 12.2f + p.bob};
    V2 head{cx, 7.0f + p.bob};
    // Shoulders sit 4.3 units either side of the centre line.
    V2 shL{cx - 4.3f, 13.3f + p.bob}, shR{cx + 4.3f, 13.3f + p.bob};

    // Cape behind.
    {
        std::vector<V2> pts;
        if (p.cape == 0) {
            pts = {{cx - 4.5f, 11.5f}, {cx + 4.5f, 11.5f}, {cx + 8.5f, 28.5f}, {cx + 5.5f, 27.2f}, {cx + 3.f, 29.f},
                   {cx, 27.6f},        {cx - 3.f, 29.f}, {cx - 5.5f, 27.2f}, {cx - 8.5f, 28.5f}};
        } else if (p.cape == 1) {
            pts = {{cx - 4.5f, 11.f}, {cx + 4.5f, 11.f}, {cx + 13.5f, 16.f}, {cx + 14.5f, 27.f}, {cx + 10.f, 25.f},
                   {cx + 7.f, 29.5f}, {cx + 3.f, 27.f}, {cx, 29.5f}, {cx - 3.f, 27.f}, {cx - 7.f, 29.5f},
                   {cx - 10.f, 25.f}, {cx - 14.5f, 27.f}, {cx - 13.5f, 16.f}};
        } else {
            pts = {{cx - 4.5f, 12.5f}, {cx + 4.5f, 12.5f}, {cx + 11.f, 9.f}, {cx + 12.5f, 3.f}, {cx + 9.f, 1.5f},
                   {cx + 5.f, 3.5f},   {cx, 2.f},          {cx - 5.f, 3.5f}, {cx - 9.f, 1.5f}, {cx - 12.5f, 3.f},
                   {cx - 11.f, 9.f}};
        }
        // The front cape is 90% of the cape colour, the inside of the cloth.
        Paint cloth = Pillow(pal.cape * 0.9f, 2.5f, 0.15f);
        // The pattern is called with the same pixel positions as the shape, so the neck is
        // converted to pixels and captured by value with the scale.
        V2 neckPx = pen.xf.P(neck);
        float s = pen.xf.s;
        Col base = pal.cape * 0.9f;
        // The angle of each pixel seen from a point 4 * s above the neck; the max keeps the
        // divisor at 1 or more at and above that point. sin(9a) varies the colour between 0.8 and
        // 1.0 of base; straight below the neck a = 0 gives 0.9.
        cloth.pattern = [neckPx, s, base](float x, float y) {
            // Folds fanning out from the neck.
            float a = std::atan2(x - neckPx.x, std::max(1.f, y - neckPx.y + 4 * s));
            return base * (0.9f + 0.1f * std::sin(a * 9.f));
        };
        pen.poly(Smoothed(pts), cloth, 2.5f);
    }

    Paint suit = Pillow(pal.suit, 2, 0.3f);
    Paint hood = Pillow(pal.hood, 2, 0.4f);

    // side is -1 for the left leg and +1 for the right; it mirrors the hip offset and the sines.
    auto leg = [&](float side, float a, float b) {
        V2 hip{cx + side * 2.1f, hipC.y};
        V2 knee = hip + V2{side * std::sin(a * kPi / 180), std::cos(a * kPi / 180)} * (4.3f * p.legScale);
        V2 foot = knee + V2{side * std::sin(b * kPi / 180), std::cos(b * kPi / 180)} * (3.8f * p.legScale);
        pen.capsule(hip, knee, 2.3f, 2.0f, suit);
        pen.capsule(knee, foot, 2.0f, 1.9f, hood);
        // The boot toe is an ellipse nudged outwards and down from the shin's end.
        pen.ellipse(foot + V2{side * 0.4f, 0.4f}, 2.0f, 1.5f, 0, hood);
    };
    leg(-1, p.legL, p.shinL);
    leg(1, p.legR, p.shinR);

    // The torso widens from 3.7 at the hips to 4.7 at the chest.
    pen.capsule(hipC + V2{0, -1.2f}, neck + V2{0, 1.0f}, 3.7f, 4.7f, suit);
    {
        Sdf torso = TaperCapsule(pen.xf.P(hipC + V2{0, -1.2f}), pen.xf.P(neck + V2{0, 1.0f}), 3.7f * pen.xf.s, 4.7f * pen.xf.s);
        // A 12-unit band, clipped to the torso as in the side view.
        Sdf band = Capsule(pen.xf.P(hipC + V2{-6, -1.3f}), pen.xf.P(hipC + V2{6, -1.3f}), 1.0f * pen.xf.s);
        pen.clipped(band, torso, Pillow(pal.gold, 0.8f, 0.5f), 0.9f, false);
        pen.circle(hipC + V2{0, -1.3f}, 1.15f, Pillow(pal.gold * 0.9f, 1, 0.6f));
        // Chest emblem: a gold diamond.
        V2 e = neck + V2{0, 3.6f};
        pen.poly({e + V2{0, -1.9f}, e + V2{1.7f, 0}, e + V2{0, 1.9f}, e + V2{-1.7f, 0}}, Pillow(pal.gold, 1, 0.6f), 1);
    }

    // Arms come after the torso so they cover it.
    auto arm = [&](V2 sh, float side, float a, float b) {
        V2 elbow = sh + V2{side * std::sin(a * kPi / 180), std::cos(a * kPi / 180)} * 3.7f;
        V2 hand = elbow + V2{side * std::sin(b * kPi / 180), std::cos(b * kPi / 180)} * 3.3f;
        pen.capsule(sh, elbow, 1.9f, 1.7f, suit);
        pen.capsule(elbow, hand, 1.7f, 1.55f, suit);
        pen.circle(hand, 2.0f, hood);
    };
    arm(shL, -1, p.armL, p.foreL);
    arm(shR, 1, p.armR, p.foreR);

    // The hood comes after the arms, so it covers any raised arm that overlaps it.
    pen.circle(head, 5.5f, hood);
    {
        // Clipping the skin to radius 5.25 inside the 5.5 hood leaves a rim of hood round the
        // face.
        Sdf hoodS = Circle(pen.xf.P(head), 5.25f * pen.xf.s);
        Paint skin = Pillow(pal.skin, 1.8f, 0.0f);
        skin.pillow = 0.35f;
        pen.clipped(pen.ellipseSdf(head + V2{0, 1.3f}, 4.0f, 3.7f, 0), hoodS, skin, 1.8f);
        pen.strokeOn = false;
        for (float side : {-1.f, 1.f}) {
            V2 eye = head + V2{side * 1.6f, 0.8f};
            if (p.face == 1) {
                float k = 0.75f;
                pen.capsule(eye + V2{-k, -k}, eye + V2{k, k}, 0.38f, 0.38f, Flat(pal.pupil));
                pen.capsule(eye + V2{-k, k}, eye + V2{k, -k}, 0.38f, 0.38f, Flat(pal.pupil));
            } else {
                pen.ellipse(eye, 0.95f, 1.3f, 0, Flat(pal.eye), false);
                pen.circle(eye + V2{side * 0.15f, 0.15f}, 0.62f, Flat(pal.pupil));
            }
        }
        if (p.face == 2) {
            // The ellipse is centred 2.55 below the head and the box 3.6 with half-height 1.05, so
            // the box spans 2.55 to 4.65 and keeps only the ellipse's lower half, 2.55 to 3.8: a
            // half-disc mouth.
            Sdf smile = Intersect(Ellipse(pen.xf.P(head + V2{0, 2.55f}), 1.9f * pen.xf.s, 1.25f * pen.xf.s),
                                  RoundBox(pen.xf.P(head + V2{0, 3.6f}), V2{2.2f * pen.xf.s, 1.05f * pen.xf.s}, 0.01f));
            // A shape intersected with itself is unchanged; this just draws the mouth through the
            // no-stroke path.
            pen.clipped(smile, smile, Flat(Hex(0x7A1E2A)), 0.5f, false);
            // Teeth and brows only at scale 3 or more, such as the title picture's 7.6.
            if (pen.xf.s >= 3) {
                // The box spans 2.47 to 3.03 below the head, so the teeth are the mouth's top
                // strip from 2.55 to 3.03.
                pen.clipped(smile, RoundBox(pen.xf.P(head + V2{0, 2.75f}), V2{2.2f * pen.xf.s, 0.28f * pen.xf.s}, 0.01f),
                            Flat(Hex(0xFFFFFF)), 0.5f, false);
                for (float side : {-1.f, 1.f})  // determined brows
                    pen.capsule(head + V2{side * 0.7f, -0.75f}, head + V2{side * 2.4f, -1.15f}, 0.28f, 0.22f, Flat(Hex(0x3A2418)));
            }
        }
        else if (p.face == 1)
            pen.circle(head + V2{0, 3.3f}, 0.7f, Flat(Hex(0x7A1E2A)));
        else
            pen.capsule(head + V2{-1.1f, 3.2f}, head + V2{1.1f, 3.2f}, 0.3f, 0.3f, Flat(Hex(0x7A1E2A)));
        // Must be restored so later drawing with this Pen has its outline again.
        pen.strokeOn = true;
    }
}

// One 30 x 31 sheet cell at scale 1 with a 0.95-pixel outline; left mirrors the figure about x =
// 15.
Image SideFrame(const SidePose& p, bool left, const Palette& pal = {}) {
    Image img(30, 31);
    Xf xf;
    xf.flip = left;
    Pen pen{img, xf, 0.95f};
    DrawSide(pen, p, pal);
    return img;
}
Image FrontFrame(const FrontPose& p, const Palette& pal = {}) {
    Image img(30, 31);
    Pen pen{img, Xf{}, 0.95f};
    DrawFront(pen, p, pal);
    return img;
}

// f must be 0..3; it indexes the tables unchecked. The back leg's tables are the front's shifted
// by two frames. In frame 0, swing -1 gives the front arm -32 (behind) with forearm 3, and the
// back arm 32 with forearm 67. Odd, passing frames rise (bob -0.4); contact frames sink (0.6).
SidePose Walk(int f) {
    // Contact, passing, contact (other leg), passing.
    static const float thighF[4] = {36, 6, -28, 0}, shinF[4] = {16, -30, -42, -8};
    static const float thighB[4] = {-28, 0, 36, 6}, shinB[4] = {-42, -8, 16, -30};
    SidePose p;
    p.lean = 6;
    p.thighF = thighF[f];
    p.shinF = shinF[f];
    p.thighB = thighB[f];
    p.shinB = shinB[f];
    float swing = (f == 0) ? -1.f : (f == 2 ? 1.f : 0.f);
    p.armF = swing * 32;
    p.foreF = swing * 32 + 35;
    p.armB = -swing * 32;
    p.foreB = -swing * 32 + 35;
    p.bob = (f % 2) ? -0.4f : 0.6f;
    p.wave = (f % 2) ? 0.8f : -0.3f;
    p.cape = 0;
    return p;
}
SidePose Jump() {
    SidePose p;
    p.lean = 4;
    p.thighF = 55, p.shinF = -5;
    p.thighB = -10, p.shinB = -40;
    p.armF = 95, p.foreF = 82;  // a flying punch, forwards
    p.armB = -35, p.foreB = -10;
    p.cape = 1;
    p.bob = -0.8f;
    p.face = 2;
    return p;
}
SidePose Fall() {
    SidePose p;
    p.lean = -4;
    p.thighF = 18, p.shinF = -8;
    p.thighB = -16, p.shinB = -32;
    p.armF = 80, p.foreF = 55;  // arms flung out to both sides
    p.armB = -80, p.foreB = -55;
    p.cape = 2;
    return p;
}
FrontPose Stand() {
    FrontPose p;
    p.armL = 38, p.foreL = -48, p.armR = 38, p.foreR = -48;  // fists on the hips
    p.legL = 9, p.shinL = 5, p.legR = 9, p.shinR = 5;
    return p;
}
FrontPose FrontJump() {
    FrontPose p;
    p.armL = 40, p.foreL = 10;
    p.armR = 165, p.foreR = 178;  // one fist to the sky
    p.legL = 30, p.shinL = -18, p.legR = 4, p.shinR = 2;
    p.cape = 0;
    p.face = 2;
    p.bob = -0.5f;
    return p;
}
FrontPose FrontFall() {
    FrontPose p;
    p.armL = 130, p.foreL = 155, p.armR = 130, p.foreR = 155;
    p.legL = 18, p.shinL = 8, p.legR = 18, p.shinR = 8;
    p.cape = 2;
    return p;
}

// Rotating by -90 lays the side rig down, and `at` moves its centre towards the cell's bottom. Any
// nonzero frame gives the second pose.
Image Lying(int frame) {
    Image img(30, 31);
    Xf xf;
    xf.rot = -90;
    xf.s = 0.95f;
    xf.pivot = {15, 15.5f};
    xf.at = {15.2f, 24.2f};
    Pen pen{img, xf, 0.95f};
    SidePose p;
    p.face = 1;
    p.lean = 0;
    p.cape = 3;
    p.wave = frame ? -1.5f : -0.5f;
    p.thighF = frame ? 34 : 14, p.shinF = frame ? -10 : 4;
    p.thighB = 4, p.shinB = 0;
    p.armF = frame ? 26 : 12, p.foreF = frame ? 60 : 28;
    p.armB = -10, p.foreB = -4;
    DrawSide(pen, p, Palette{});
    return img;
}

// l is luminance as a fraction. The tint reaches full strength at about l = 0.69 (1 / 1.45), then
// mixes towards white by up to 65% as l goes from 0.72 to 1. The cape's l of about 0.95 gives
// Smooth about 0.916, so it moves about 60% of the way to white.
Col Tint(Col c, Col tint) {
    float l = Lum(c) / 255.f;
    Col t = tint * std::min(1.f, l * 1.45f);
    t = Mix(t, Col{255, 255, 255}, Smooth(0.72f, 1.0f, l) * 0.65f);
    return t;
}

}  // namespace

// 15 frames on a 32-pixel pitch make 480 pixels. Row 1 holds the two lying frames, and 7 tinted
// rows of 32 start at y = 64, ending exactly at 288.
Image HeroSheet() {
    Image sheet(480, 288);
    std::vector<Image> row(15);
    row[0] = SideFrame(Fall(), true);
    row[1] = SideFrame(Jump(), true);
    row[2] = FrontFrame(FrontFall());
    row[3] = FrontFrame(FrontJump());
    row[4] = SideFrame(Fall(), false);
    row[5] = SideFrame(Jump(), false);
    for (int f = 0; f < 4; ++f) row[6 + f] = SideFrame(Walk(f), false);
    row[10] = FrontFrame(Stand());
    for (int f = 0; f < 4; ++f) row[11 + f] = SideFrame(Walk(f), true);
    for (int c = 0; c < 15; ++c) Paste(sheet, row[c], 32 * c, 0);
    Paste(sheet, Lying(0), 0, 32);
    Paste(sheet, Lying(1), 32, 32);

    // Power-period rows: row 0 in single-colour tints, the silhouette kept exactly.
    const Col tints[7] = {Hex(0x3CE04A), Hex(0xFFE12E), Hex(0xFF3A2E), Hex(0xB04DFF),
                          Hex(0x62D6FF), Hex(0x2C48E8), Hex(0xB4B4BC)};
    // The whole sheet is flattened onto black, but only its first 32 rows are read.
    std::vector<std::uint8_t> base = FlattenRgb(sheet);
    for (int t = 0; t < 7; ++t)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 480; ++x) {
                const std::uint8_t* p = &base[(std::size_t(y) * 480 + x) * 3];
                // Black, empty pixels stay untouched, so the tinted rows keep alpha 0 there.
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                Col c = Tint(Col{float(p[0]), float(p[1]), float(p[2])}, tints[t]);
                c.r = std::max(c.r, 1.f);  // never pure black, which would become transparent
                // Set writes full alpha, so each non-black pixel becomes opaque, anti-aliased
                // edges included, and the tinted silhouette matches row 0's non-black pixels
                // exactly.
                sheet.Set(x, 64 + 32 * t + y, c);
            }
    return sheet;
}

Image HitHeroPicture() {
    Image img(32, 32);
    Xf xf;
    xf.at = {16, 16.2f};
    xf.s = 0.98f;
    Pen pen{img, xf, 0.95f};
    FrontPose p;
    p.armL = 100, p.foreL = 125, p.armR = 100, p.foreR = 125;
    p.legL = 28, p.shinL = 32, p.legR = 28, p.shinR = 32;
    p.face = 1;
    p.cape = 1;
    DrawFront(pen, p, Palette{});
    return img;
}

Image TitleHeroPicture() {
    Image img(256, 256);
    Xf xf;
    xf.s = 7.6f;
    xf.pivot = {15, 16};
    xf.at = {128, 128};
    Pen pen{img, xf, 3.2f};
    FrontPose p;
    p.armL = 125, p.foreL = 160, p.armR = 125, p.foreR = 160;  // both fists raised
    p.legL = 10, p.shinL = 14, p.legR = 10, p.shinR = 14;
    p.legScale = 0.78f;  // foreshortened: he comes towards us
    p.cape = 1;
    p.face = 2;
    DrawFront(pen, p, Palette{});
    return img;
}

Image EntryHeroPicture() {
    Image img(256, 256);
    Xf xf;
    xf.s = 6.3f;
    xf.pivot = {15, 16};
    xf.at = {136, 132};
    // A clockwise turn of 72 makes the body's up about (0.95, -0.31) on screen: the figure flies
    // to the right, rising slightly.
    xf.rot = 72;
    Pen pen{img, xf, 3.0f};
    SidePose p;
    p.lean = 0;
    p.cape = 4;
    p.wave = 0.8f;
    p.headTilt = -62;
    p.thighF = -4, p.shinF = -14;
    p.thighB = -14, p.shinB = -30;
    p.armF = 104, p.foreF = 168;  // the arm under the chin, the fist ahead: thumbs up
    p.armB = -20, p.foreB = -10;
    p.face = 2;
    p.thumb = true;
    DrawSide(pen, p, Palette{});
    return img;
}

// Draws in pixel coordinates without a Pen or transform, back to front: legs, arms, torso, head,
// then the eyes with no outline.
Image EntryCursor() {
    // Drawn straight at 16 x 16: a little green figure waving, bold shapes and a thin outline.
    Image img(16, 16);
    const Col green = Hex(0x46E05A), dark = Hex(0x1E9A34);
    const float st = 0.6f;
    Draw(img, Capsule({5.6f, 13.0f}, {5.0f, 15.0f}, 1.2f), Pillow(dark, 1, 0.3f), st);
    Draw(img, Capsule({10.4f, 13.0f}, {11.0f, 15.0f}, 1.2f), Pillow(dark, 1, 0.3f), st);
    Draw(img, Capsule({5.2f, 8.2f}, {2.4f, 11.0f}, 1.1f), Pillow(green, 1, 0.3f), st);
    Draw(img, Capsule({10.8f, 8.2f}, {13.4f, 4.6f}, 1.1f), Pillow(green, 1, 0.3f), st);
    Draw(img, TaperCapsule({8, 12.2f}, {8, 8.6f}, 2.7f, 3.1f), Pillow(green, 2.2f, 0.4f), st);
    Draw(img, Circle({8, 4.2f}, 3.3f), Pillow(green, 2.4f, 0.6f), st);
    FillShape(img, Circle({7.0f, 3.9f}, 0.6f), Hex(0x0C2410));
    FillShape(img, Circle({9.0f, 3.9f}, 0.6f), Hex(0x0C2410));
    return img;
}

}  // namespace pics
