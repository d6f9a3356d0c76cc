#include "ui/platform/qt_platform.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "common/warning.h"
#include "ui/platform/media/media_audio.h"

QString asset_resource_path(const std::string& asset_path) {
    QString p = QString::fromStdString(asset_path);
    if (p.startsWith(QStringLiteral(":/"))) return p;
    if (p.startsWith(QStringLiteral("res://"))) p = p.mid(6);
    return QStringLiteral(":/") + p;
}

std::string game_data_dir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/chengxiao-sect");
    QDir().mkpath(dir);
    return dir.toStdString();
}

void select_media_backend() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

void apply_game_font(QApplication& app) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Color Emoji")});
    app.setFont(font);
}

namespace {

struct BesideJob {
    std::packaged_task<void()> task;
    cpu_set_t processors;
};

void* run_beside_job(void* arg) {
    const std::unique_ptr<BesideJob> job(static_cast<BesideJob*>(arg));
    // Placed: from here on the thread may run wherever its creator may.
    sched_setaffinity(0, sizeof job->processors, &job->processors);
    job->task();
    return nullptr;
}

}  // namespace

std::future<void> run_beside(std::function<void()> work) {
    auto job = std::make_unique<BesideJob>();
    job->task = std::packaged_task<void()>(std::move(work));
    std::future<void> done = job->task.get_future();
    CPU_ZERO(&job->processors);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (sched_getaffinity(0, sizeof job->processors, &job->processors) == 0 && CPU_COUNT(&job->processors) > 1) {
        cpu_set_t others = job->processors;
        const int here = sched_getcpu();
        if (here >= 0) CPU_CLR(here, &others);
        pthread_attr_setaffinity_np(&attributes, sizeof others, &others);
    }
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, run_beside_job, job.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        job.release();
        pthread_detach(thread);
    } else {
        job->task();  // no thread to be had: the work is done here
    }
    return done;
}

namespace {

// What FcInit() loads, less its one extra: FcInit() also parses every file of
// fontconfig's template folder (conf.avail), applied or not, for their
// descriptions alone, which only fc-conflist shows: about 1 ms of its 7.
// Where the configuration cannot be loaded or names no cache folder,
// FcInit() does it all its own way (a fallback configuration, a cache
// folder of its choosing).
void load_font_configuration() {
    // Once a process, as FcInit() loads it.
    static std::once_flag once;
    std::call_once(once, [] {
        FcConfig* config = FcConfigCreate();
        bool loaded = config && FcConfigParseAndLoad(config, nullptr, FcTrue);
        if (loaded) {
            FcStrList* cache_dirs = FcConfigGetCacheDirs(config);
            loaded = cache_dirs && FcStrListNext(cache_dirs);
            if (cache_dirs) FcStrListDone(cache_dirs);
        }
        // The current configuration holds a reference of its own.
        loaded = loaded && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
        if (config) FcConfigDestroy(config);
        if (!loaded) FcInit();
    });
}

}  // namespace

EarlyFonts::EarlyFonts() : _application(std::make_shared<std::promise<bool>>()) {
    std::setlocale(LC_ALL, "");
    auto configured = std::make_shared<std::promise<void>>();
    _configuration = configured->get_future();
    _done = run_beside([configured, application = _application->get_future().share()] {
        // Qt's font database starts with FcInit(), which then finds this
        // configuration loaded.
        load_font_configuration();
        configured->set_value();
        if (application.get()) (void)QFontDatabase::families();
    });
}

EarlyFonts::~EarlyFonts() {
    // Without the application the worker ends at once.
    try {
        _application->set_value(false);
    } catch (const std::future_error&) {
    }
    _done.wait();
}

void EarlyFonts::application_made() { _application->set_value(true); }

void EarlyFonts::wait_for_configuration() { _configuration.wait(); }

// ---------------------------------------------------------------------------

QtAudioBackend::QtAudioBackend() = default;
QtAudioBackend::~QtAudioBackend() = default;

AudioBackend* QtAudioBackend::media() {
    if (_load_tried) return _media.get();
    _load_tried = true;
    // Beside the program first, then where the build put it.
    const QString name = QFileInfo(QStringLiteral(SECT_MEDIA_AUDIO_MODULE)).fileName();
    QLibrary library(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    if (!library.load()) library.setFileName(QStringLiteral(SECT_MEDIA_AUDIO_MODULE));
    // The module stays loaded for the rest of the run: its code is in use
    // until the program ends.
    const auto create = reinterpret_cast<SectCreateMediaAudioFn>(library.resolve(SECT_MEDIA_AUDIO_ENTRY));
    if (!create) {
        push_warning("[音频] 无法加载音频模块，游戏将没有声音: " + library.errorString().toStdString());
        return nullptr;
    }
    _media.reset(create([](const char* text) { push_warning(text); }));
    if (_media && _music_db) _media->set_bus_volume_db("Music", *_music_db);
    if (_media && _sfx_db) _media->set_bus_volume_db("SFX", *_sfx_db);
    return _media.get();
}

void QtAudioBackend::play_music(const std::string& path, bool loop) {
    MusicRequest request{asset_resource_path(path).toStdString(), loop};
    if (_music_held) {
        _pending_music = std::move(request);
    } else if (AudioBackend* m = media()) {
        m->play_music(request.resource, request.loop);
    }
}

void QtAudioBackend::hold_music() { _music_held = true; }

void QtAudioBackend::release_music() {
    _music_held = false;
    if (!_pending_music) return;
    const MusicRequest request = std::move(*_pending_music);
    _pending_music.reset();
    if (AudioBackend* m = media()) m->play_music(request.resource, request.loop);
}

void QtAudioBackend::stop_music() {
    _pending_music.reset();
    if (_media) _media->stop_music();
}

void QtAudioBackend::play_sfx(const std::string& path) {
    if (AudioBackend* m = media()) m->play_sfx(asset_resource_path(path).toStdString());
}

void QtAudioBackend::set_bus_volume_db(const std::string& bus, double volume_db) {
    if (bus == "Music") {
        _music_db = volume_db;
    } else if (bus == "SFX") {
        _sfx_db = volume_db;
    } else {
        push_warning("[音频] 未知的音频总线: " + bus);
        return;
    }
    if (_media) _media->set_bus_volume_db(bus, volume_db);
}

// ---------------------------------------------------------------------------

QtImage::QtImage(QImage image) : _size(image.size()), _image(std::move(image)) {}
QtImage::QtImage(QString resource, QSize size) : _resource(std::move(resource)), _size(size) {}
int QtImage::width() const { return _size.width(); }
int QtImage::height() const { return _size.height(); }

const QImage& QtImage::image() const {
    if (!_image) {
        _image = QImage(_resource);
        if (_image->isNull()) push_warning("[图片] 无法解码图片: " + _resource.toStdString());
    }
    return *_image;
}

QSize png_header_size(const QString& resource) {
    // The signature, then the IHDR chunk: length, type, width, height.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
    const QByteArray head = file.read(24);
    if (head.size() < 24 || std::memcmp(head.constData(), kSignature, 8) != 0 || head.mid(12, 4) != "IHDR") return {};
    const auto be32 = [&head](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16) |
               (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    const quint32 w = be32(16);
    const quint32 h = be32(20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return {};
    return QSize(int(w), int(h));
}

std::shared_ptr<const Image> QtImageLoader::load(const std::string& path) {
    const QString resource = asset_resource_path(path);
    // Every picture of the game is a PNG; its header is read without a
    // reader, which would have each image plugin sniff the file.
    if (const QSize size = png_header_size(resource); size.isValid()) return std::make_shared<QtImage>(resource, size);
    // A missing file would have the reader try every format's suffix, which
    // loads every image plugin.
    if (!QFile::exists(resource)) return nullptr;
    QImageReader reader(resource);
    if (!reader.canRead()) return nullptr;
    if (const QSize size = reader.size(); size.isValid()) return std::make_shared<QtImage>(resource, size);
    // A format that does not tell its size up front is decoded now.
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    return std::make_shared<QtImage>(std::move(image));
}

// ---------------------------------------------------------------------------

namespace {

class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<void()> action)
        : QObject(&window), _window(window), _action(std::move(action)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &_window && event->type() == QEvent::Paint) {
            _window.removeEventFilter(this);
            // The paint runs inside the repaint manager's paint-and-flush; a
            // queued call runs once the frame has gone out.
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> action = std::move(_action);
                deleteLater();
                action();
            });
        }
        return false;
    }

private:
    QWidget& _window;
    std::function<void()> _action;
};

}  // namespace

namespace {

// Calls touch(byte) for one byte of each page from `begin` up to `end`, and
// for the last byte.
template <class Byte, class Touch>
void touch_pages(Byte* begin, Byte* end, Touch touch) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (Byte* at = begin; at < end; at += page) touch(*at);
    if (begin < end) touch(end[-1]);
}

// Faults in the pages from `begin` up to `end` writable, keeping what they
// hold. A write of each page takes the page's fault under the lock of its own
// mapping; madvise(MADV_POPULATE_WRITE) would hold the lock of the process's
// whole memory map throughout, and every other thread that maps memory
// meanwhile (the fonts' worker, growing its heap) would wait for it.
void fault_in_writable(unsigned char* begin, unsigned char* end) {
    // Or-ing in nothing writes each byte back as it is, and as one step.
    touch_pages(begin, end, [](unsigned char& byte) {
        std::atomic_ref<unsigned char>(byte).fetch_or(0, std::memory_order_relaxed);
    });
}

// Reads one byte of each page from `begin` up to `end`, so that the pages of
// a file mapping are in place (the system maps several around each fault).
void fault_in_readable(const unsigned char* begin, const unsigned char* end) {
    touch_pages(begin, end, [](const unsigned char& byte) { (void)*static_cast<const volatile unsigned char*>(&byte); });
}

}  // namespace

PagingIn ready_frame_buffer(QWidget& window) {
    // What show() does first; createWinId() leaves the window's attributes
    // as they are, where winId() would mark it native.
    window.createWinId();
    QBackingStore* store = window.backingStore();
    if (!store) return {};
    if (store->size() != window.size()) store->resize(window.size());
    // A raster backing store paints into an image; others have nothing to
    // page in here.
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    return image ? page_in_picture(*image) : PagingIn();
}

PagingIn page_in_picture(QImage& picture) {
    if (picture.isNull()) return {};
    // Here, not on the worker: bits() detaches a shared picture.
    unsigned char* bits = picture.bits();
    const auto size = static_cast<std::size_t>(picture.sizeInBytes());
    return PagingIn(run_beside([bits, size] { fault_in_writable(bits, bits + size); }));
}

PagingIn page_in_resources(const QString& folder) {
    // Found here: the worker only reads memory.
    std::vector<std::pair<const uchar*, qint64>> data;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QResource resource(files.next());
        if (resource.compressionAlgorithm() == QResource::NoCompression && resource.data()) {
            data.emplace_back(resource.data(), resource.size());
        }
    }
    if (data.empty()) return {};
    return PagingIn(run_beside([data = std::move(data)] {
        for (const auto& [begin, size] : data) fault_in_readable(begin, begin + size);
    }));
}

void after_first_frame(QWidget& window, std::function<void()> action) {
    new FirstFrameWatch(window, std::move(action));
}

// ---------------------------------------------------------------------------

FrameDriver::FrameDriver(GameLoop& loop, QObject* parent) : QObject(parent), _loop(loop) {
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(16);
    connect(&_timer, &QTimer::timeout, this, &FrameDriver::on_tick);
}

void FrameDriver::start() {
    _elapsed.start();
    _timer.start();
}

void FrameDriver::stop() { _timer.stop(); }

void FrameDriver::on_tick() {
    // A stalled machine (a debugger, a suspended laptop) must not dump hours of
    // game time into one frame; the clock still sees up to a second.
    const double delta = std::min(_elapsed.restart() / 1000.0, 1.0);
    _loop.frame(delta);
    if (_after_frame) _after_frame(delta);
}
