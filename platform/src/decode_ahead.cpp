// Pictures decoded ahead on a worker thread while the game thread does other start-up work; a later
// load of the same bytes takes the decoded picture instead of decoding it again, and installs it then.
#include <malloc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "internal.h"
#include "platform/sprites.h"

namespace plat {
namespace {

struct Ahead {
    const void* data = nullptr;  // nullptr once taken
    std::size_t size = 0;
    Image image;
    bool decoded = false;
};

struct DecodeAheadState {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<Ahead> pictures;  // in the order they are decoded
    std::size_t done = 0;         // pictures[0, done) are decoded
    bool stop = false;
    std::thread worker;

    ~DecodeAheadState() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        if (worker.joinable()) worker.join();
    }
};

DecodeAheadState& D() {
    static DecodeAheadState state;
    return state;
}

void Decode(const void* data, std::size_t size, Image& out, bool& decoded) {
    const auto* p = static_cast<const unsigned char*>(data);
    if (LooksLikePng(p, size)) {
        decoded = DecodePng(p, size, out);
    } else if (LooksLikeJpeg(p, size)) {
        decoded = DecodeJpeg(p, size, out);
    } else if (LooksLikeBmp(p, size)) {
        decoded = DecodeBmp(p, size, out);
    }
}

void Work() {
    DecodeAheadState& d = D();
    for (std::size_t i = 0;; ++i) {
        const void* data = nullptr;
        std::size_t size = 0;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            if (d.stop || i >= d.pictures.size()) break;
            data = d.pictures[i].data;
            size = d.pictures[i].size;
        }
        Image image;
        bool decoded = false;
        Decode(data, size, image, decoded);
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            d.pictures[i].image = std::move(image);
            d.pictures[i].decoded = decoded;
            d.done = i + 1;
        }
        d.ready.notify_all();
    }
    // The decoders' work buffers were freed between the pictures this thread's heap keeps; their pages
    // go back to the system rather than stay resident for the whole game.
    malloc_trim(0);
}

}  // namespace

void ForgetPicturesDecodedAhead() {
    DecodeAheadState& d = D();
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stop = true;
    }
    if (d.worker.joinable()) d.worker.join();
    d.pictures.clear();
    d.done = 0;
    d.stop = false;
}

bool TakePictureDecodedAhead(const void* data, std::size_t size, Image& out, bool& decoded) {
    DecodeAheadState& d = D();
    std::unique_lock<std::mutex> lock(d.mutex);
    for (std::size_t i = 0; i < d.pictures.size(); ++i) {
        Ahead& a = d.pictures[i];
        if (a.data != data || a.size != size) continue;
        d.ready.wait(lock, [&] { return d.done > i; });
        out = std::move(a.image);
        decoded = a.decoded;
        a.data = nullptr;
        return true;
    }
    return false;
}

int PicturesDecodedAheadLeft() {
    DecodeAheadState& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    int left = 0;
    for (const Ahead& a : d.pictures) left += a.data != nullptr ? 1 : 0;
    return left;
}

}  // namespace plat

void DecodePicturesAhead(const std::vector<PictureBytes>& pictures) {
    plat::ForgetPicturesDecodedAhead();
    plat::DecodeAheadState& d = plat::D();
    for (const PictureBytes& p : pictures) {
        if (p.data != nullptr) d.pictures.push_back({p.data, p.size, {}, false});
    }
    if (!d.pictures.empty()) d.worker = std::thread(plat::Work);
}
