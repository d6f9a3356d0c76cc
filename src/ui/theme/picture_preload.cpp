#include "ui/theme/picture_preload.h"

#include <future>
#include <map>
#include <mutex>
#include <optional>

struct PicturePreload::State {
    std::mutex mutex;
    std::map<std::string, std::future<QImage>, std::less<>> pending;

    // The worker's picture of `path`, taken out; none when there is no
    // worker for it (any more) or it failed.
    std::optional<QImage> take(const std::string& path) {
        std::future<QImage> job;
        {
            const std::lock_guard lock(mutex);
            auto it = pending.find(path);
            if (it == pending.end()) return std::nullopt;
            job = std::move(it->second);
            pending.erase(it);
        }
        try {
            return job.get();
        } catch (...) {
            return std::nullopt;
        }
    }
};

PicturePreload::PicturePreload(const ImageLoadFn& load, const std::vector<std::string_view>& paths)
    : _state(std::make_shared<State>()) {
    if (!load) return;
    for (std::string_view path : paths) {
        std::string key(path);
        if (_state->pending.contains(key)) continue;
        auto job = std::async(std::launch::async, [load, key] { return load(key); });
        _state->pending.emplace(std::move(key), std::move(job));
    }
}

// A future of std::async waits for its worker when it goes; the state may
// live on in a served loader, and its workers are awaited then.
PicturePreload::~PicturePreload() = default;

ThemeAssets PicturePreload::serve(ThemeAssets assets) const {
    ImageLoadFn fallback = std::move(assets.load_image);
    assets.load_image = [state = _state, fallback](const std::string& path) -> QImage {
        if (std::optional<QImage> ready = state->take(path)) return std::move(*ready);
        return fallback ? fallback(path) : QImage();
    };
    return assets;
}
