/*
 * Walks a folder into a sorted queue, turns SVG and PNG files into textures and records where
 * sound and font files lie. Control passes through one Job per picture: enqueue() creates it, a
 * worker or finish() runs it to get a surface, and finish() makes the texture on the main thread.
 * Job states, the job list and its position, the surface count and the stop and sweep flags are
 * shared with the workers and guarded by mutex_. The queue and the name maps belong to the main
 * thread and are used without a lock. SVG jobs can bypass rasterising through cache entries that
 * are checked in full before their pixels are used.
 */
#include "platform/display/AssetStore.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pv {

namespace fs = std::filesystem;

namespace {

// How far the workers may run ahead of the main thread, in finished pictures
// not yet made into textures (their surfaces wait in memory).
constexpr size_t kMaxWaitingSurfaces = 48;

// Version of the cache entries; bump when what is stored or how it is made changes.
constexpr uint32_t kCacheVersion = 2;
// Fills the first 8 bytes of an entry, directly before the version; sweepCache() relies on that
// layout.
constexpr char kCacheMagic[8] = {'P', 'V', 'P', 'I', 'C', 'T', '\0', '\1'};

// Passing an earlier result as h continues that hash, so several pieces can be chained into one
// value; with n of 0, h comes back unchanged.
uint64_t fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

bool startsWithAny(const std::string& name, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return name.starts_with(p); });
}

// An empty file gives an empty string, not nullopt, so a caller that needs content has to check
// the size itself.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The size an SVG gives itself in its root element's width and height, when
// both are plain numbers (or pixels); nothing otherwise.
std::optional<std::pair<double, double>> svgSize(const std::string& text) {
    size_t open = text.find("<svg");
    if (open == std::string::npos) return std::nullopt;
    size_t close = text.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string tag = text.substr(open, close - open);
    auto attr = [&](const char* name) -> std::optional<double> {
        // A hit counts only after white space and directly before '=' and a quote. In <svg
        // stroke-width="2" width="40px"> the first hit follows '-' and is passed over, and the
        // second gives 40.
        for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            size_t q = at + std::strlen(name);
            if (q + 1 >= tag.size() || tag[q] != '=' || (tag[q + 1] != '"' && tag[q + 1] != '\'')) continue;
            // The value ends at the same kind of quote that opened it, so the other kind may occur
            // inside.
            size_t end = tag.find(tag[q + 1], q + 2);
            if (end == std::string::npos) return std::nullopt;
            std::string v = tag.substr(q + 2, end - q - 2);
            char* rest = nullptr;
            double d = std::strtod(v.c_str(), &rest);
            // Written as !(d > 0) so that NaN is refused along with zero and negative numbers; the
            // upper limit also refuses infinity.
            if (rest == v.c_str() || !(d > 0) || d > 16384) return std::nullopt;
            std::string unit(rest);
            // "100%" leaves "%" behind and is refused, because a relative size says nothing about
            // units.
            if (!unit.empty() && unit != "px") return std::nullopt;
            return d;
        }
        return std::nullopt;
    };
    auto w = attr("width"), h = attr("height");
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

// Written to disk as raw bytes, so the order and width of the fields are the file format. A change
// here needs a new kCacheVersion, and magic and version must stay in front, where sweepCache()
// reads them without the rest.
struct CacheHeader {
    char magic[8];
    uint32_t version;
    uint32_t unitW, unitH;    // the picture's size in its units
    uint32_t fullW, fullH;    // the rasterised picture, before trimming, in pixels
    uint32_t innerX, innerY;  // where the kept pixels lie in it
    uint32_t keptW, keptH;    // the kept pixels
    uint32_t dataSize;        // of the deflated ARGB rows that follow
    uint64_t key;
    uint64_t sum;  // of this header (with sum 0) and the data
};
// 8 bytes of magic, ten 32-bit fields and two 64-bit ones make 8 + 40 + 16 = 64. Padding would
// bring bytes of no set value into the sum, and a good entry could then fail its check.
static_assert(sizeof(CacheHeader) == 64, "no padding in the cache header");

// Takes the header by value, so clearing sum leaves the caller's copy alone. Writer and reader
// both come through here and so hash the same bytes: the header first, then the CRC of the packed
// data chained onto it.
uint64_t entrySum(CacheHeader h, const char* data, size_t size) {
    h.sum = 0;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
    return fnv1a(&crc, sizeof crc, fnv1a(&h, sizeof h));
}

// The largest picture an entry may claim (a damaged size must not ask for gigabytes).
constexpr uint64_t kMaxCachedPixels = uint64_t(1) << 26;

}  // namespace

// Whoever moves state from 0 to 1 under the mutex owns the result fields and may fill them without
// a lock. Setting state to 2 under the mutex hands them over to finish(). The inputs do not change
// once enqueue() has set them.
struct AssetStore::Job {
    fs::path file;
    std::string name;
    bool svg = false;
    bool trim = false;
    double scale = 1;
    std::optional<fs::path> cacheDir;
    uint64_t key = 0;  // of the file's content and how it is rasterised (SVG only)
    int state = 0;     // 0 waiting, 1 taken, 2 done (guarded by the store's mutex)

    // Results.
    SDL_Surface* surface = nullptr;  // the kept pixels
    // Units are what the drawing code measures in, and full and inner count pixels. At scale 2, a
    // picture of 40 by 30 units has a full size of 80 by 60.
    double unitW = 0, unitH = 0;
    int fullW = 0, fullH = 0, innerX = 0, innerY = 0;
    bool fromCache = false;
    std::string error;

    // Frees a surface that never became a texture; code that frees it earlier must set the pointer
    // to null.
    ~Job() {
        if (surface) SDL_FreeSurface(surface);
    }

    void run();

private:
    bool rasterise(const std::string& bytes);
    void trimSurface();
    bool readCache(const fs::path& entry, uint64_t cacheKey);
    void writeCache(const fs::path& entry, uint64_t cacheKey) const;
};

void AssetStore::Job::run() {
    // This branch leaves key at 0, so PNG pictures are neither cached nor shared by content, and
    // trim has no effect on them.
    if (!svg) {
        // PNG files are decoded as they are, at their own size.
        surface = IMG_Load(file.c_str());
        if (!surface) {
            error = IMG_GetError();
            return;
        }
        // Units equal pixels here, which fits the scale of 1 that both creators of jobs give to
        // files other than SVG.
        unitW = fullW = surface->w;
        unitH = fullH = surface->h;
        return;
    }
    auto bytes = readFile(file);
    if (!bytes) {
        error = "cannot read the file";
        return;
    }
    char scaleText[32];
    // Everything besides the content that changes the stored pixels has to be in this text. Scale
    // 1.5 with trimming gives "1.500/1/2"; scales that agree to three decimals share an entry.
    std::snprintf(scaleText, sizeof scaleText, "%.3f/%d/%u", scale, trim ? 1 : 0, kCacheVersion);
    key = fnv1a(scaleText, std::strlen(scaleText), fnv1a(bytes->data(), bytes->size()));
    fs::path entry;
    if (cacheDir) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
        entry = *cacheDir / (std::string(hex) + ".pic");
        // A missing or damaged entry is no error: the picture is rasterised below and writeCache()
        // replaces the entry under the same name.
        if (readCache(entry, key)) {
            fromCache = true;
            return;
        }
    }
    if (!rasterise(*bytes)) return;
    // Trimming comes before the cache write, so the entry holds the cut pixels and a cache hit
    // needs no second trim.
    if (trim) trimSurface();
    if (cacheDir) writeCache(entry, key);
}

bool AssetStore::Job::rasterise(const std::string& bytes) {
    // The stream reads straight from bytes without a copy, so it has to be closed before the
    // caller lets go of the string.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    if (scale == 1) {
        surface = IMG_LoadSVG_RW(rw);
        if (surface) {
            unitW = surface->w;
            unitH = surface->h;
        }
    } else {
        // Rasterised at the screen's density; the picture keeps its size in units.
        auto size = svgSize(bytes);
        // Without a declared size the picture is first rasterised at its natural size, only to
        // learn its dimensions. That load moves the stream, hence the seek back to the start
        // before the real one.
        if (!size) {
            if (SDL_Surface* probe = IMG_LoadSVG_RW(rw)) {
                size = std::make_pair(double(probe->w), double(probe->h));
                SDL_FreeSurface(probe);
            }
            SDL_RWseek(rw, 0, RW_SEEK_SET);
        }
        if (size) {
            // Sizes in units are rounded up to whole numbers, just as pendingTexture() rounds
            // them. A width of 40.2 at scale 1.5 becomes 41 units, then 61.5 and so 62 pixels;
            // makeTexture() evens out the half pixel.
            unitW = std::ceil(size->first);
            unitH = std::ceil(size->second);
            // A small scale could round to 0 pixels, so at least one is kept.
            int w = std::max(1, static_cast<int>(std::lround(unitW * scale)));
            int h = std::max(1, static_cast<int>(std::lround(unitH * scale)));
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
        }
    }
    SDL_RWclose(rw);
    if (!surface) {
        error = IMG_GetError();
        return false;
    }
    // Trimming and the cache both count on 4 bytes per pixel with alpha in the top byte. The old
    // surface is freed even when the conversion fails, leaving surface null for the error return.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = c;
        if (!surface) {
            error = SDL_GetError();
            return false;
        }
    }
    // Noted before trimSurface() can swap in a smaller surface, since the full size is what the
    // inner offset refers to.
    fullW = surface->w;
    fullH = surface->h;
    return true;
}

// Replaces surface by its cut copy and sets innerX and innerY. When there is nothing to cut, or
// the copy cannot be created, the surface stays whole and the offsets stay 0, which is still a
// valid result.
void AssetStore::Job::trimSurface() {
    // The smallest rectangle holding every pixel that is not fully transparent.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    // The bounds start inside out, so x1 stays -1 if no pixel counts. Drawn pixels in columns 2 to
    // 5 and rows 3 to 4 give a cut of 4 by 2 at offset (2, 3).
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch in bytes, because a surface may pad its rows beyond the width.
        auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing drawn: one transparent pixel
    if (x0 == 0 && y0 == 0 && x1 == surface->w - 1 && y1 == surface->h - 1) return;
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0 + 1, y1 - y0 + 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!cut) return;
    for (int y = 0; y < cut->h; ++y)
        std::memcpy(static_cast<uint8_t*>(cut->pixels) + y * cut->pitch,
                    static_cast<const uint8_t*>(surface->pixels) + (y0 + y) * surface->pitch + x0 * 4, cut->w * 4u);
    SDL_FreeSurface(surface);
    surface = cut;
    innerX = x0;
    innerY = y0;
}

// Assigns the job's fields only after every check has passed, so run() can go on to rasterise with
// a clean job after a false.
bool AssetStore::Job::readCache(const fs::path& entry, uint64_t cacheKey) {
    auto data = readFile(entry);
    if (!data || data->size() < sizeof(CacheHeader)) return false;
    CacheHeader h;
    // Copied out instead of cast in place, as the string's buffer promises no alignment for 64-bit
    // fields.
    std::memcpy(&h, data->data(), sizeof h);
    // The data size must match the rest of the file exactly, which catches cut-off files. Sums and
    // products are taken in 64 bits so that large values cannot wrap round and pass. The kept area
    // must lie within the full one, so the pixel limit bounds it too; 8192 by 8192 is just
    // allowed.
    if (std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) != 0 || h.version != kCacheVersion || h.key != cacheKey ||
        h.dataSize != data->size() - sizeof h || h.unitW == 0 || h.unitH == 0 || h.keptW == 0 || h.keptH == 0 ||
        uint64_t(h.innerX) + h.keptW > h.fullW || uint64_t(h.innerY) + h.keptH > h.fullH ||
        uint64_t(h.fullW) * h.fullH > kMaxCachedPixels)
        return false;
    const char* packed = data->data() + sizeof h;
    if (entrySum(h, packed, h.dataSize) != h.sum) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.keptW), static_cast<int>(h.keptH), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Rows are stored without padding; a surface with a wider pitch is filled row by row.
    const size_t row = size_t(h.keptW) * 4;
    std::string rows;
    Bytef* out = static_cast<Bytef*>(s->pixels);
    // With no padding the data is inflated straight into the surface, which saves the extra buffer
    // and copy.
    if (static_cast<size_t>(s->pitch) != row) {
        rows.resize(row * h.keptH);
        out = reinterpret_cast<Bytef*>(rows.data());
    }
    // Goes in as the room available and comes back as the bytes produced. Data that inflates to
    // less than the whole picture is refused, as the remaining rows would hold no picture data.
    uLongf size = static_cast<uLongf>(row * h.keptH);
    const bool whole =
        uncompress(out, &size, reinterpret_cast<const Bytef*>(packed), h.dataSize) == Z_OK && size == row * h.keptH;
    if (!whole) {
        SDL_FreeSurface(s);
        return false;
    }
    if (!rows.empty())
        for (uint32_t y = 0; y < h.keptH; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, rows.data() + y * row, row);
    surface = s;
    unitW = h.unitW;
    unitH = h.unitH;
    fullW = static_cast<int>(h.fullW);
    fullH = static_cast<int>(h.fullH);
    innerX = static_cast<int>(h.innerX);
    innerY = static_cast<int>(h.innerY);
    return true;
}

// Needs a surface in ARGB8888, which run() ensures by calling it only after rasterise() succeeded.
// A failure here is silent: the picture is already in memory and only the next start loses time.
void AssetStore::Job::writeCache(const fs::path& entry, uint64_t cacheKey) const {
    // The pixels as they are, deflated at the fastest level: far quicker to
    // make and to read back than a PNG, and the data folder barely notices.
    const size_t row = size_t(surface->w) * 4;
    std::string rows;
    const Bytef* in = static_cast<const Bytef*>(surface->pixels);
    if (static_cast<size_t>(surface->pitch) != row) {
        rows.resize(row * surface->h);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(rows.data() + y * row,
                        static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch, row);
        in = reinterpret_cast<const Bytef*>(rows.data());
    }
    const uLong rawSize = static_cast<uLong>(row * surface->h);
    // Sized for the worst case deflate can produce, then shrunk to what was used, because the
    // header records the final size.
    std::string packed(compressBound(rawSize), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, in, rawSize, Z_BEST_SPEED) != Z_OK) return;
    packed.resize(packedSize);
    CacheHeader h{};
    std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
    h.version = kCacheVersion;
    h.unitW = static_cast<uint32_t>(unitW);
    h.unitH = static_cast<uint32_t>(unitH);
    h.fullW = static_cast<uint32_t>(fullW);
    h.fullH = static_cast<uint32_t>(fullH);
    h.innerX = static_cast<uint32_t>(innerX);
    h.innerY = static_cast<uint32_t>(innerY);
    h.keptW = static_cast<uint32_t>(surface->w);
    h.keptH = static_cast<uint32_t>(surface->h);
    h.dataSize = static_cast<uint32_t>(packed.size());
    h.key = cacheKey;
    // Has to come last, since the sum covers the other header fields as well as the data.
    h.sum = entrySum(h, packed.data(), packed.size());
    // Written beside it and renamed into place, so a reader never sees half an entry.
    std::error_code ec;
    fs::path tmp = entry;
    // Two jobs for identical files share a key and may run at the same time; the job's address
    // keeps their temporary files apart. The ".pic.tmp" in the name is what sweepCache() looks
    // for.
    tmp += ".tmp" + std::to_string(reinterpret_cast<uintptr_t>(this));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
        // Stream errors stick, so this one check covers a failed open and both writes.
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return;
        }
    }
    // Done outside the block above, where the stream has been flushed and closed.
    fs::rename(tmp, entry, ec);
    if (ec) fs::remove(tmp, ec);
}

AssetStore::AssetStore(SDL_Renderer* renderer, Options options) : renderer_(renderer), opt_(std::move(options)) {
    // Packing to 4 bits per channel only pays where the renderer keeps such
    // textures; elsewhere they end up 32-bit anyway.
    SDL_RendererInfo info;
    // A null renderer is accepted and simply leaves packing off.
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA4444) keepsPacked16_ = true;
    if (opt_.cacheDir) {
        std::error_code ec;
        fs::create_directories(*opt_.cacheDir, ec);
        // The cache is optional: if its folder cannot be created, the store works on without one.
        if (ec) opt_.cacheDir.reset();
    }
}

// Deferred textures hold a callback with a pointer to this store, so they are abandoned before it
// goes. Joining then waits for any worker in the middle of a job, because stop_ is looked at only
// between jobs.
AssetStore::~AssetStore() {
    // Textures handed out but never drawn stay empty from now on.
    for (auto& w : handedOut_)
        if (auto g = w.lock()) g->abandon();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (auto& t : workers_) t.join();
}

// May be called again while workers run. Files not yet loaded are ordered anew together with the
// new ones, and jobs already begun keep their state.
void AssetStore::enqueue(const fs::path& folder) {
    std::error_code ec;
    std::vector<Queued> found;
    // A successful increment clears ec, so an entry that cannot be examined is merely skipped;
    // failing to step on ends the walk and keeps what was found.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        fs::path rel = fs::relative(it->path(), folder, ec);
        if (ec) continue;
        // The name is the relative path with '/' and without its last extension: ui/button.svg
        // becomes "ui/button", and logo.png at the top becomes "logo".
        std::string name = rel.parent_path().generic_string();
        if (!name.empty()) name += "/";
        name += rel.stem().string();
        if (startsWithAny(name, opt_.skipPrefixes)) continue;
        Queued q;
        q.file = it->path();
        q.name = std::move(name);
        found.push_back(std::move(q));
    }
    for (auto& q : found) {
        // Only pictures: sounds and fonts are known by name once loaded.
        const std::string ext = q.file.extension().string();
        q.onDemand = (ext == ".svg" || ext == ".png") && startsWithAny(q.name, opt_.onDemandPrefixes);
        // On demand implies later, so neither kind enters counted_, and progress can reach 1
        // without them.
        q.later = q.onDemand || startsWithAny(q.name, opt_.laterPrefixes);
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (auto& q : found) {
        if (!q.later) ++counted_;
        queue_.push_back(std::move(q));
    }
    // What is still to load: files that count first, then later ones, each in
    // name order; files made only when asked for wait at the end.
    auto rest = queue_.begin() + static_cast<long>(next_);
    // Both partitions keep the existing order within each group. With a (later), b, c (on demand)
    // and d, the first gives a, b, d, c and the second b, d, a, c.
    std::stable_partition(rest, queue_.end(), [](const Queued& q) { return !q.onDemand; });
    std::stable_partition(rest, queue_.end(), [](const Queued& q) { return !q.later; });

    // From here on the job list and states are touched, which workers of an earlier call may be
    // reading. The position restarts at 0 because the list is replaced as a whole.
    std::lock_guard lock(mutex_);
    nextJob_ = 0;
    std::vector<std::shared_ptr<Job>> order;
    for (size_t i = 0; i < queue_.size(); ++i) {
        Queued& q = queue_[i];
        if (q.done) continue;
        const std::string ext = q.file.extension().string();
        if (ext != ".svg" && ext != ".png") continue;
        // A job left from an earlier call is kept, since a worker may be running it or its surface
        // may be ready.
        if (!q.job) {
            q.job = std::make_shared<Job>();
            q.job->file = q.file;
            q.job->name = q.name;
            q.job->svg = ext == ".svg";
            q.job->trim = startsWithAny(q.name, opt_.trimPrefixes);
            q.job->scale = q.job->svg ? opt_.scale : 1;
            q.job->cacheDir = opt_.cacheDir;
        }
        // Partitioning moves entries within the queue, so the index is written again for each
        // picture still to do.
        pendingPictures_[q.name] = i;
        // Jobs already taken stay out of the new list; their queue entries still hold them.
        // On-demand jobs are left out too, so finish() runs those on the main thread.
        if (q.job->state == 0 && !q.onDemand) order.push_back(q.job);
    }
    jobs_ = std::move(order);
    if (!jobs_.empty() && workers_.empty()) startWorkers();
    changed_.notify_all();
}

void AssetStore::startWorkers() {
    int n = opt_.threads;
    // One core is left for the main thread: 8 cores give 7, cut to 4. An unknown count is reported
    // as 0, and the clamp turns the resulting -1 into 1.
    if (n <= 0) n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4);
    for (int i = 0; i < n; ++i) workers_.emplace_back([this] { workerLoop(); });
}

void AssetStore::workerLoop() {
    workerJobs();
    SDL_TLSCleanup();  // SDL's per-thread state (its error text) of a thread SDL did not make
}

// Holds the mutex except while running a job or sweeping, so the main thread is blocked only for
// short bookkeeping.
void AssetStore::workerJobs() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition also moves nextJob_ past jobs that finish() took for itself, which is
        // allowed because wait() evaluates it with the mutex held. A worker wakes to stop, to take
        // a job while there is room for its surface, or to do the one sweep.
        changed_.wait(lock, [this] {
            while (nextJob_ < jobs_.size() && jobs_[nextJob_]->state != 0) ++nextJob_;
            const bool idle = nextJob_ >= jobs_.size();
            return stop_ || (!idle && waitingSurfaces_ < kMaxWaitingSurfaces) || (idle && !swept_);
        });
        if (stop_) return;
        if (nextJob_ >= jobs_.size()) {
            // Every picture is taken: one worker tidies the cache folder.
            swept_ = true;
            // swept_ is already set, so no other worker starts a sweep while the mutex is free.
            lock.unlock();
            if (opt_.cacheDir) sweepCache(*opt_.cacheDir);
            lock.lock();
            continue;
        }
        // The copied pointer keeps the job alive if enqueue() replaces the list or finish() drops
        // its own reference meanwhile.
        std::shared_ptr<Job> job = jobs_[nextJob_++];
        job->state = 1;
        // Counted when taken, not when finished, so pictures still in work also fall under the
        // limit; finish() takes the count back.
        ++waitingSurfaces_;
        lock.unlock();
        job->run();
        lock.lock();
        job->state = 2;
        // Wakes finish(), which may be waiting for exactly this job.
        changed_.notify_all();
    }
}

void AssetStore::sweepCache(const fs::path& dir) {
    // Entries another version of the game wrote are never read again (their
    // keys differ), and half-written ones left by a run that died are of no use.
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string file = p.filename().string();
        std::error_code fe;
        // Tested before the extension, because a temporary name does not end in ".pic" and would
        // be passed over below.
        if (file.find(".pic.tmp") != std::string::npos) {
            // Another run may be writing it right now; only old ones go.
            auto t = fs::last_write_time(p, fe);
            if (!fe && now - t > std::chrono::hours(1)) fs::remove(p, fe);
            continue;
        }
        if (p.extension() != ".pic") continue;
        // Just enough for the 8 bytes of magic and the 4 of version, so sweeping never reads the
        // pixels.
        char head[12] = {};
        {
            std::ifstream in(p, std::ios::binary);
            in.read(head, sizeof head);
            if (in.gcount() != static_cast<std::streamsize>(sizeof head)) continue;  // damaged: mended when read
        }
        uint32_t version = 0;
        std::memcpy(&version, head + 8, sizeof version);
        // A file without the magic is left alone, even if it is named .pic.
        if (std::memcmp(head, kCacheMagic, sizeof kCacheMagic) == 0 && version != kCacheVersion) fs::remove(p, fe);
    }
}

// With nothing to count the answer is 1, which also avoids dividing by zero.
double AssetStore::progress() const {
    return counted_ == 0 ? 1.0 : static_cast<double>(countedDone_) / static_cast<double>(counted_);
}

bool AssetStore::loading() const { return countedDone_ < counted_; }

// Entries that getTexture() finished out of turn are stepped over here, so next_ rests on real
// work or the end of the queue.
void AssetStore::advance() const {
    // Files made only when asked for are not worked through.
    while (next_ < queue_.size() && (queue_[next_].done || queue_[next_].onDemand)) ++next_;
}

// The clock is read between files, so a budget of 0 still loads one, and a slow picture can
// overrun the budget.
double AssetStore::loadStep(int budgetMs) {
    auto start = std::chrono::steady_clock::now();
    advance();
    do {
        if (next_ >= queue_.size()) break;
        finish(next_);
        advance();
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(budgetMs));
    return progress();
}

double AssetStore::loadFiles(size_t count) {
    advance();
    for (size_t i = 0; i < count && next_ < queue_.size(); ++i) {
        finish(next_);
        advance();
    }
    return progress();
}

// Ends when pending() does, so on-demand pictures remain unmade.
void AssetStore::loadAll() {
    while (pending()) loadStep(1000);
}

// Runs at most once per entry, on the main thread. It is const because lookups reach it through
// getTexture(), which is also why the state it changes is mutable or cast.
void AssetStore::finish(size_t index) const {
    const Queued& q = queue_[index];
    if (q.done) return;
    // Set before the work, so a repeated call returns at once. A file that fails counts as done as
    // well, and progress still reaches 1.
    q.done = true;
    if (!q.later) ++countedDone_;
    if (!q.job) {
        const std::string ext = q.file.extension().string();
        if (ext == ".wav" || ext == ".ogg") {
            auto& sounds = const_cast<std::map<std::string, fs::path>&>(sounds_);
            // Stored under the bare file name and the full name, so sounds/hit.wav answers to
            // "hit" and "sounds/hit". If two folders hold the same file name, the one finished
            // last gets the short form.
            sounds[fs::path(q.name).filename().string()] = q.file;
            sounds[q.name] = q.file;
        } else if (ext == ".ttf" || ext == ".otf") {
            const_cast<std::map<std::string, fs::path>&>(fonts_)[q.file.stem().string()] = q.file;
        }
        return;
    }
    Job& job = *q.job;
    {
        std::unique_lock lock(mutex_);
        if (job.state == 0) {
            // Not started yet: do it here rather than wait for a worker.
            job.state = 1;
            ++waitingSurfaces_;
            // Released while the job runs, so that workers can go on with other pictures.
            lock.unlock();
            job.run();
            lock.lock();
            job.state = 2;
        }
        // Passes straight through when the job is done, and otherwise waits for the worker that
        // holds it.
        changed_.wait(lock, [&] { return job.state == 2; });
        --waitingSurfaces_;
    }
    // A surface slot has just come free, and workers held back by the limit are waiting to hear of
    // it.
    changed_.notify_all();
    pendingPictures_.erase(q.name);
    if (job.fromCache) ++cacheHits_;
    else if (job.svg && job.surface) ++rasterised_;
    std::optional<Texture> tex;
    // An equal key means equal content, scale and trimming, so the texture is shared under the new
    // name and the second surface is dropped without an upload. A key of 0 never takes part.
    if (auto same = job.key ? byContent_.find(job.key) : byContent_.end(); same != byContent_.end() && job.surface) {
        tex = same->second.renamed(q.name);
        SDL_FreeSurface(job.surface);
        job.surface = nullptr;
    } else if (job.surface) {
        tex = makeTexture(renderer_, job, q.name, opt_.packed16 && keepsPacked16_);
    }
    if (tex && job.key) byContent_.emplace(job.key, *tex);
    // In this case textures_ already holds the deferred texture, perhaps with a scale-9 grid set
    // on it, so the entry is filled and not overwritten. On failure it is erased, and later
    // requests report the name as missing.
    if (q.waiting) {
        // Pictures already handed out get these pixels; they keep their metadata.
        if (tex) q.waiting->fill(tex->sharedGpu(), {tex->region(), tex->inner()});
        else q.waiting->abandon();
        q.waiting.reset();
        if (!tex) textures_.erase(q.name);
    } else if (tex) {
        textures_[q.name] = *tex;
    }
    // An empty job error means the surface was fine and the texture failed, so SDL's own message
    // is used.
    if (!tex) failures_.push_back(q.name + ": " + (job.error.empty() ? std::string(SDL_GetError()) : job.error));
    // Must stay last, since job above refers to the object released here.
    q.job.reset();
}

// Takes over the job's surface and frees it whether or not a texture comes of it.
std::optional<Texture> AssetStore::makeTexture(SDL_Renderer* renderer, Job& job, const std::string& name,
                                               bool packed16) {
    if (!job.surface) return std::nullopt;
    const double scale = job.scale;
    auto tex = Texture::fromSurface(renderer, job.surface, packed16, name, scale);
    // Framing is needed after a trim or when rounding changed the size. With 41 units drawn as 62
    // pixels, kx is 62/41, and kept pixels starting at pixel 31 are placed at 31 / kx = 20.5
    // units.
    if (tex && (job.fullW != job.surface->w || job.fullH != job.surface->h || job.unitW * scale != job.fullW ||
                job.unitH * scale != job.fullH)) {
        // Keep the picture's size in units exact, and place the kept pixels in it.
        const double kx = job.fullW / job.unitW, ky = job.fullH / job.unitH;
        *tex = tex->framed(job.unitW, job.unitH,
                           Rect{job.innerX / kx, job.innerY / ky, job.surface->w / kx, job.surface->h / ky});
    }
    SDL_FreeSurface(job.surface);
    job.surface = nullptr;
    return tex;
}

// Works without a queue or workers: the job lives on the stack and runs on the calling thread,
// untrimmed and unpacked. A failure yields just nullopt.
std::optional<Texture> AssetStore::loadPicture(SDL_Renderer* renderer, const fs::path& file, double scale,
                                               const std::optional<fs::path>& cacheDir) {
    Job job;
    job.file = file;
    job.name = file.stem().string();
    job.svg = file.extension() == ".svg";
    job.scale = job.svg ? scale : 1;
    job.cacheDir = cacheDir;
    if (cacheDir) {
        std::error_code ec;
        fs::create_directories(*cacheDir, ec);
        if (ec) job.cacheDir.reset();
    }
    job.run();
    return makeTexture(renderer, job, job.name, false);
}

std::optional<Texture> AssetStore::pendingTexture(size_t index) const {
    const Queued& q = queue_[index];
    // The size is read from SVG text only, so a PNG goes straight to finish(). Asking again before
    // the picture is made returns the deferred texture already stored.
    if (!q.done && q.job && q.job->svg) {
        if (auto it = textures_.find(q.name); it != textures_.end()) return it->second;
        // Reading the first 4096 bytes is usually enough for the root tag. If the tag does not
        // close within them, svgSize() finds nothing and the picture is made at once.
        std::string head(4096, '\0');
        std::ifstream in(q.file, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
        if (auto size = svgSize(head)) {
            auto gpu = std::make_shared<GpuTexture>([this, index] { finish(index); });
            // Lets finish() fill this same object, whether it is called by the first draw or by
            // the queue reaching the entry. handedOut_ keeps just a weak reference for the
            // destructor.
            q.waiting = gpu;
            handedOut_.push_back(gpu);
            Texture t = Texture::deferred(gpu, std::ceil(size->first), std::ceil(size->second), q.name, q.job->scale);
            textures_[q.name] = t;
            return t;
        }
    }
    finish(index);
    auto it = textures_.find(q.name);
    if (it == textures_.end()) return std::nullopt;
    return it->second;
}

// A name is listed once however often it is asked for, but in strict mode each request is logged.
void AssetStore::noteMissing(const std::string& what) const {
    if (std::find(missing_.begin(), missing_.end(), what) == missing_.end()) missing_.push_back(what);
    if (opt_.strict) SDL_Log("assets: missing %s", what.c_str());
}

std::optional<Texture> AssetStore::getTexture(const std::string& name) const {
    if (auto p = pendingPictures_.find(name); p != pendingPictures_.end())
        if (auto t = pendingTexture(p->second)) return t;
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        noteMissing("texture " + name);
        return std::nullopt;
    }
    return it->second;
}

std::vector<Texture> AssetStore::getTextures(const std::string& prefix) const {
    std::vector<Texture> out;
    // The names are collected before the first lookup, because getTexture() changes both maps it
    // would otherwise be walking through.
    for (const std::string& name : getTextureNames(prefix))
        if (auto t = getTexture(name)) out.push_back(*t);
    if (out.empty()) noteMissing("texture list " + prefix);
    return out;
}

std::vector<std::string> AssetStore::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> out;
    // The maps are sorted, so all names with the prefix lie side by side from lower_bound on. A
    // deferred picture is in both maps and is listed once; the final sort merges the two runs.
    for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    for (auto it = pendingPictures_.lower_bound(prefix); it != pendingPictures_.end() && it->first.starts_with(prefix);
         ++it)
        if (!textures_.count(it->first)) out.push_back(it->first);
    std::sort(out.begin(), out.end());
    return out;
}

// Sounds and fonts become known as the queue is worked through; unlike a picture, one still queued
// is not fetched early by asking for it.
std::optional<fs::path> AssetStore::getSound(const std::string& name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        noteMissing("sound " + name);
        return std::nullopt;
    }
    return it->second;
}

std::optional<fs::path> AssetStore::getFontFile(const std::string& name) const {
    auto it = fonts_.find(name);
    if (it == fonts_.end()) {
        noteMissing("font " + name);
        return std::nullopt;
    }
    return it->second;
}

Texture AssetStore::pixel(uint32_t argb) {
    if (auto it = pixels_.find(argb); it != pixels_.end()) return it->second;
    auto t = Texture::solid(renderer_, 1, 1, argb);
    // A failure is not remembered, so the next call for this colour tries again.
    if (!t) return {};
    pixels_[argb] = *t;
    return *t;
}

void AssetStore::addTexture(const std::string& name, Texture tex) {
    // A queued picture of that name must not replace it later.
    if (auto p = pendingPictures_.find(name); p != pendingPictures_.end()) finish(p->second);
    textures_[name] = std::move(tex);
}

bool AssetStore::setScale9Grid(const std::string& name, const Rect& grid) {
    // Makes sure an entry exists to carry the grid, without rasterising when the size can be read
    // from the file. The grid survives, since finish() fills that entry and does not replace it.
    if (auto p = pendingPictures_.find(name); p != pendingPictures_.end()) pendingTexture(p->second);
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        noteMissing("texture " + name);
        return false;
    }
    it->second.setScale9Grid(grid);
    return true;
}

}  // namespace pv
