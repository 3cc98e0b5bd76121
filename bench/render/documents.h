// Whole documents printed as a user prints them, each against Ghostscript
// printing the same pages in the same run, both sides timed alike: as a
// process from exec to exit. Ours is print_document, a small program that
// prints a page script on the sample printer (installed once for the run,
// as the package installs it) through the print-core host and the plug-in
// module into the printer's spool file; Ghostscript is its own process
// printing the same pages from PostScript to its PCL XL colour device
// (pxlcolor) at 600 dpi, its text's face named in a Fontmap. Each iteration
// runs both sides, in turn first. The peak memory of each side is the
// process's peak resident size (`getrusage` of the child), in the counter
// "peak_MB".
//
// Beside the cold figures, "OursWarm" is a second document printed after
// one like it in the same process, timed from the host's start to the end
// of its job: our own figure, without a peer.
//
// Documents: an empty page; pages of 60 lines of 11-point TrueType text
// (DejaVu Sans on both sides); pages of 5,000 rectangles and lines; pages
// holding one page-sized photo; and mixed pages of 30 lines of text, 500
// shapes and a 4 x 3 inch photo. Ghostscript's PostScript draws in its
// default coordinates, so that it handles text and shapes as it does for
// any document.
#pragma once

#include <benchmark/benchmark.h>
#include <png.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pal/ddi.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "sample_engine.h"
#include "sandbox.h"

extern char** environ;

namespace render_bench {

// A photo-like picture: smooth gradients, soft discs and a little grain, so
// that neither encoding meets a trivial image; 24-bit, top-down.
struct Photo {
  HBITMAP bitmap = nullptr;
  SURFOBJ* surface = nullptr;
  Photo(LONG width, LONG height) {
    bitmap = EngCreateBitmap(SIZEL{width, height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    surface = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    uint32_t grain = 12345;
    for (LONG y = 0; y < height; ++y) {
      BYTE* row = static_cast<BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
      for (LONG x = 0; x < width; ++x) {
        grain = grain * 1103515245u + 12345u;
        const int noise = static_cast<int>((grain >> 16) & 7) - 3;
        const double dx = x - width * 0.4, dy = y - height * 0.45;
        const double disc = std::exp(-(dx * dx + dy * dy) / (2.0 * 900.0 * 900.0));
        const int r = static_cast<int>(60 + 150 * disc + x * 40 / width) + noise;
        const int g = static_cast<int>(90 + 100 * std::sin(y * 0.0009) * disc + y * 50 / height) + noise;
        const int b = static_cast<int>(180 - 120 * disc + (x + y) % 17) + noise;
        BYTE* p = row + 3 * x;
        p[0] = static_cast<BYTE>(std::clamp(b, 0, 255));
        p[1] = static_cast<BYTE>(std::clamp(g, 0, 255));
        p[2] = static_cast<BYTE>(std::clamp(r, 0, 255));
      }
    }
  }
  ~Photo() {
    EngUnlockSurface(surface);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }
  Photo(const Photo&) = delete;
  Photo& operator=(const Photo&) = delete;
};

// The top-left `width` x `height` of the photo as a PNG without compression
// or filters (the nearest a page script comes to the bitmap an application
// hands the printer), and, when `raw` is given, as bare R, G, B rows for
// Ghostscript.
inline bool WritePhotoFiles(const Photo& photo, LONG width, LONG height, const std::string& png_path,
                            const std::string& raw = {}) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(png_path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 0);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_bgr(png);
  const SURFOBJ* s = photo.surface;
  std::ofstream rgb;
  if (!raw.empty()) rgb.open(raw, std::ios::binary);
  std::vector<char> row(3 * static_cast<size_t>(width));
  for (LONG y = 0; y < height; ++y) {
    const auto* src = static_cast<const BYTE*>(s->pvScan0) + static_cast<ptrdiff_t>(y) * s->lDelta;
    png_write_row(png, src);
    if (!raw.empty()) {
      for (LONG x = 0; x < width; ++x)
        row[3 * x] = static_cast<char>(src[3 * x + 2]), row[3 * x + 1] = static_cast<char>(src[3 * x + 1]),
                row[3 * x + 2] = static_cast<char>(src[3 * x]);
      rgb.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return raw.empty() || static_cast<bool>(rgb);
}

// The page as the host's surface has it: the printable area of the
// sample's A4 page at 600 dpi.
constexpr LONG kPageWidth = 4762, kPageHeight = 6803;
// A4 in points, and device pixels to points from the top left.
constexpr double kPointsHigh = 841.89, kPointsPerPixel = 72.0 / 600;

enum class Kind { Empty, Text, Vector, Photo, Mixed };

inline const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Empty: return "empty";
    case Kind::Text: return "text";
    case Kind::Vector: return "vector";
    case Kind::Photo: return "photo";
    case Kind::Mixed: return "mixed";
  }
  return "";
}

// A picture of a page: where it stands and its files.
struct Picture {
  LONG x, y, width, height;
  const char* png;  // in the host's picture folder
  const char* raw;  // beside Ghostscript's PostScript
};
constexpr Picture kFullPhoto{0, 0, kPageWidth, kPageHeight, "page.png", "page.rgb"};
constexpr Picture kSmallPhoto{1181, 3800, 2400, 1800, "small.png", "small.rgb"};

// Both sides' pages, written from the same content.
struct Document {
  std::string script;      // the page script
  std::string postscript;  // Ghostscript's
};

class DocumentWriter {
 public:
  // `folder`: where Ghostscript finds the pictures' raw rows.
  explicit DocumentWriter(std::string folder) : folder_(std::move(folder)) {
    ps_ << std::fixed;
    ps_.precision(2);
  }

  void Text(int lines) {
    static const char kLine[] = "The quick brown fox jumps over the lazy dog while 12 printers queue 345 pages.";
    constexpr LONG kEm = 92, kLeft = 300, kTop = 300, kStep = 105;  // 11 points on 12.6
    script_ << "font " << kEm << "\n";
    ps_ << "/DejaVuSans findfont 11 scalefont setfont 0 setgray\n";
    for (int i = 0; i < lines; ++i) {
      const LONG y = kTop + i * kStep;
      script_ << "text " << kLeft << " " << y << " \"" << kLine << "\"\n";
      ps_ << X(kLeft) << " " << Y(y) << " moveto (" << kLine << ") show\n";
    }
  }

  // Filled rectangles (half of them), one-pixel lines and lines stroked by
  // round pens 2 to 12 pixels wide, in eight colours, from a fixed seed.
  void Shapes(int count) {
    static const char* const kColours[] = {"000000", "C01010", "10A030", "1040C0",
                                           "E0A000", "8020A0", "00A0A0", "808080"};
    std::mt19937 random(24);
    auto below = [&](LONG n) { return static_cast<LONG>(random() % static_cast<unsigned>(n)); };
    for (int i = 0; i < count; ++i) {
      const char* colour = kColours[below(8)];
      const unsigned rgb = static_cast<unsigned>(std::stoul(colour, nullptr, 16));
      script_ << "color " << colour << "\n";
      ps_ << ((rgb >> 16) & 0xFF) / 255.0 << " " << ((rgb >> 8) & 0xFF) / 255.0 << " " << (rgb & 0xFF) / 255.0
          << " setrgbcolor\n";
      const LONG x = below(kPageWidth - 400), y = below(kPageHeight - 400);
      switch (i % 4) {
        case 0:
        case 1: {
          const LONG w = 4 + below(390), h = 4 + below(390);
          script_ << "rect " << x << " " << y << " " << w << " " << h << "\n";
          ps_ << X(x) << " " << Y(y + h) << " " << w * kPointsPerPixel << " " << h * kPointsPerPixel
              << " rectfill\n";
          break;
        }
        case 2: {
          const LONG x2 = x + below(400), y2 = y + below(400);
          script_ << "line " << x << " " << y << " " << x2 << " " << y2 << "\n";
          ps_ << "0 setlinewidth 0 setlinecap " << X(x) << " " << Y(y) << " moveto " << X(x2) << " " << Y(y2)
              << " lineto stroke\n";
          break;
        }
        default: {
          const LONG width = 2 + below(11), x2 = x + below(400), y2 = y + below(400);
          script_ << "width " << width << "\npath stroke\nmove " << x << " " << y << "\nto " << x2 << " " << y2
                  << "\nendpath\n";
          ps_ << width * kPointsPerPixel << " setlinewidth 1 setlinecap 1 setlinejoin " << X(x) << " " << Y(y)
              << " moveto " << X(x2) << " " << Y(y2) << " lineto stroke\n";
          break;
        }
      }
    }
  }

  void Image(const Picture& p) {
    script_ << "image " << p.x << " " << p.y << " " << p.width << " " << p.height << " \"" << p.png << "\"\n";
    ps_ << "gsave /DeviceRGB setcolorspace " << X(p.x) << " " << Y(p.y + p.height) << " translate "
        << p.width * kPointsPerPixel << " " << p.height * kPointsPerPixel << " scale\n<< /ImageType 1 /Width "
        << p.width << " /Height " << p.height << " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix ["
        << p.width << " 0 0 -" << p.height << " 0 " << p.height << "] /DataSource (" << folder_ << "/" << p.raw
        << ") (r) file >> image grestore\n";
  }

  void Page(Kind kind) {
    script_ << "page\n";
    switch (kind) {
      case Kind::Empty: break;
      case Kind::Text: Text(60); break;
      case Kind::Vector: Shapes(5000); break;
      case Kind::Photo: Image(kFullPhoto); break;
      case Kind::Mixed:
        Text(30);
        Shapes(500);
        Image(kSmallPhoto);
        break;
    }
    script_ << "endpage\n";
    ps_ << "showpage\n";
  }

  Document Make(Kind kind, int pages) {
    script_ << "document \"" << NameOf(kind) << "\"\n";
    ps_ << "%!PS-Adobe-3.0\n<< /PageSize [595.28 841.89] >> setpagedevice\n";
    for (int i = 0; i < pages; ++i) Page(kind);
    script_ << "enddocument\n";
    return Document{script_.str(), ps_.str()};
  }

 private:
  static double X(LONG x) { return x * kPointsPerPixel; }
  static double Y(LONG y) { return kPointsHigh - y * kPointsPerPixel; }

  std::string folder_;
  std::ostringstream script_, ps_;
};

// ---- the parent's side ----

struct ChildResult {
  bool ok = false;
  std::string out;
  double seconds = 0;  // wall time, start to exit
  double peak_mb = 0;
};

// Starts `argv` and waits for it: its exit status, wall time and the
// rusage of the process.
inline bool SpawnAndWait(char* const* argv, int* status, double* seconds, struct rusage* usage) {
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
  while (wait4(pid, status, 0, usage) < 0)
    if (errno != EINTR) return false;
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

// The measuring process between the benchmark and each run: a process's
// peak resident size counts that of the process it was started from (a
// process starts as a copy of its parent), and the benchmark's own is large
// after making the pictures; this one stays small. It runs the command,
// then adds a line "measured STATUS SECONDS PEAK_KB" to its output.
constexpr const char* kMeasureSwitch = "--measure";
inline int MeasureChild(int argc, char** argv) {
  if (argc < 3) return 2;
  int status = 0;
  double seconds = 0;
  struct rusage usage {};
  if (!SpawnAndWait(argv + 2, &status, &seconds, &usage)) return 3;
  std::fflush(stdout);
  std::printf("measured %d %.9f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128, seconds, usage.ru_maxrss);
  return 0;
}

inline std::string SelfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Runs `args` as a process of its own through the measuring process, its
// standard output captured.
inline ChildResult RunChild(const std::vector<std::string>& args) {
  ChildResult result;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<std::string> all{SelfPath(), kMeasureSwitch};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return result;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.out.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const size_t at = result.out.rfind("measured ");
  int code = -1;
  long peak_kb = 0;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos &&
      std::sscanf(result.out.c_str() + at, "measured %d %lf %ld", &code, &result.seconds, &peak_kb) == 3) {
    result.ok = code == 0;
    result.peak_mb = static_cast<double>(peak_kb) / 1024.0;
    result.out.erase(at);
  }
  return result;
}

// The files both sides read, made once per run of the benchmark program in
// a folder of its own, removed at its end: the pictures, each document's
// page script and PostScript, and Ghostscript's Fontmap naming the text's
// face, as a spooler's Ghostscript is set up, so that it does not ask
// fontconfig for the font on every run.
class Inputs {
 public:
  static Inputs& Get() {
    static Inputs inputs;
    return inputs;
  }
  const std::string& folder() const { return folder_; }
  // The files of the document, written on first use: the page script and
  // Ghostscript's PostScript.
  std::string Script(Kind kind, int pages) { return Written(kind, pages).first; }
  std::string PostScript(Kind kind, int pages) { return Written(kind, pages).second; }
  std::string Fontmap() const { return folder_ + "/Fontmap"; }
  // The folder of the face the Fontmap names, which Ghostscript may read.
  const std::string& font_folder() const { return font_folder_; }
  bool ready() const { return ready_; }
  ~Inputs() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  Inputs() {
    const char* dir = std::getenv("TMPDIR");
    folder_ = std::string(dir && *dir ? dir : "/tmp") + "/render-documents-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
    const Photo photo(kPageWidth, kPageHeight);
    ready_ = true;
    for (const Picture& p : {kFullPhoto, kSmallPhoto})
      ready_ = ready_ && WritePhotoFiles(photo, p.width, p.height, folder_ + "/" + p.png, folder_ + "/" + p.raw);
    std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (FILE* match = popen("fc-match -f '%{file}' 'DejaVu Sans:style=Book' 2>/dev/null", "r")) {
      char found[4096] = {};
      if (std::fgets(found, sizeof found, match) && *found) face = found;
      pclose(match);
    }
    font_folder_ = std::filesystem::path(face).parent_path().string() + "/";
    std::ofstream(Fontmap()) << "/DejaVuSans (" << face << ") ;\n";
  }
  std::pair<std::string, std::string> Written(Kind kind, int pages) {
    const std::string base = folder_ + "/" + NameOf(kind) + "-" + std::to_string(pages);
    std::error_code ec;
    if (!std::filesystem::exists(base + ".ps", ec)) {
      const Document document = DocumentWriter(folder_).Make(kind, pages);
      std::ofstream(base + ".script", std::ios::binary) << document.script;
      std::ofstream(base + ".ps", std::ios::binary) << document.postscript;
    }
    return {base + ".script", base + ".ps"};
  }

  std::string folder_, font_folder_;
  bool ready_ = false;
};

// The sample printer, installed once for the benchmark program in a root of
// its own as the package installs it: the layer's coreui.dll its
// configuration module with the user-interface plug-in behind it, the
// rendering plug-in its driver, so that the printer's installation leaves
// what a user's printer has before its first job. Our side's processes
// print on it (PAL_ROOT, set by the sandbox, names the root); the pictures
// are in its C:\pictures.
class InstalledPrinter {
 public:
  static InstalledPrinter& Get() {
    static InstalledPrinter printer;
    return printer;
  }
  bool ready() const { return ready_; }
  // print_document's arguments before the script.
  std::vector<std::string> Arguments() const {
    return {PRINT_DOCUMENT_PROGRAM, "Lumeno", pal::ToUtf8(settings_.plugin), devmode_file_, "C:\\pictures"};
  }

 private:
  InstalledPrinter() {
    Inputs& inputs = Inputs::Get();
    if (!installed_.sample() || !inputs.ready() || !CreateDirectoryW(u"C:\\pictures", nullptr)) return;
    const auto folder = pal::ToLinuxPath(u"C:\\pictures");
    for (const Picture& p : {kFullPhoto, kSmallPhoto}) {
      std::error_code ec;
      std::filesystem::create_hard_link(std::filesystem::path(inputs.folder()) / p.png, *folder / p.png, ec);
      if (ec) std::filesystem::copy_file(std::filesystem::path(inputs.folder()) / p.png, *folder / p.png, ec);
      if (ec) return;
    }
    settings_ = engine_test::SampleHostSettings(u"C:\\pictures");
    devmode_file_ = inputs.folder() + "/devmode";
    std::ofstream(devmode_file_, std::ios::binary)
        .write(reinterpret_cast<const char*>(settings_.devmode.data()), static_cast<std::streamsize>(settings_.devmode.size()));
    ready_ = true;
  }

  pal::test::Sandbox sandbox_;
  engine_test::SampleBehindUiPlugin installed_;
  pal::printcore::HostSettings settings_;
  std::string devmode_file_;
  bool ready_ = false;
};

// What our side's process printed: the last document's time, from the
// host's start to the end of its job, and its spooled bytes; every job's
// spool file is removed.
struct Printed {
  bool ok = false;
  double seconds = 0;
  std::uintmax_t bytes = 0;
};
inline Printed ReadPrinted(const ChildResult& r) {
  Printed printed;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    long long ns = 0;
    int at = 0;
    if (std::sscanf(line.c_str(), "%lld %n", &ns, &at) != 1 || at <= 0) return printed;
    const std::filesystem::path spool = line.substr(static_cast<size_t>(at));
    std::error_code ec, removed;
    printed.bytes = std::filesystem::file_size(spool, ec);
    if (ec) printed.bytes = 0;
    std::filesystem::remove(spool, removed);
    printed.seconds = static_cast<double>(ns) / 1e9;
    printed.ok = r.ok && ns > 0;
  }
  return printed;
}

inline ChildResult RunOurs(Kind kind, int pages, bool warm) {
  std::vector<std::string> args = InstalledPrinter::Get().Arguments();
  args.push_back(Inputs::Get().Script(kind, pages));
  if (warm) args.push_back("--warm");
  return RunChild(args);
}

inline ChildResult RunGhostscript(Kind kind, int pages) {
  Inputs& inputs = Inputs::Get();
  return RunChild({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sFONTMAP=" + inputs.Fontmap(),
                   "--permit-file-read=" + inputs.folder() + "/", "--permit-file-read=" + inputs.font_folder(),
                   "-r600", "-sDEVICE=pxlcolor", "-sOutputFile=" + inputs.folder() + "/gs.pxl",
                   inputs.PostScript(kind, pages)});
}

inline bool HaveGhostscript() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

// Ghostscript's runs made beside ours, each document's in order, waiting
// for its own benchmark to report them.
inline std::map<std::string, std::deque<ChildResult>>& GhostscriptRuns() {
  static std::map<std::string, std::deque<ChildResult>> runs;
  return runs;
}

inline std::string DocumentName(Kind kind, int pages) {
  return std::string("Document/") + NameOf(kind) + "/" + std::to_string(pages) + "/";
}

// Our side: a process per document. Cold, the process is timed whole,
// start to exit, as Ghostscript's is, and each iteration runs Ghostscript
// on the same document too, the two in turn first, so that both sides meet
// the machine alike; Ghostscript's benchmark reports those runs. Warm, the
// second of two documents like it in the process is timed from the host's
// start to the end of its job: our own figure, as Ghostscript has no
// process that prints a second document warm.
inline void OursDocument(benchmark::State& state, Kind kind, int pages, bool warm) {
  InstalledPrinter& printer = InstalledPrinter::Get();
  if (!printer.ready()) return state.SkipWithError("the sample printer could not be installed");
  const bool peer = !warm && HaveGhostscript();
  auto& theirs = GhostscriptRuns()[DocumentName(kind, pages)];
  double peak = 0, bytes = 0;
  bool ours_first = true;
  for (auto _ : state) {
    ChildResult ours, gs;
    if (peer && !ours_first) gs = RunGhostscript(kind, pages);
    ours = RunOurs(kind, pages, warm);
    if (peer && ours_first) gs = RunGhostscript(kind, pages);
    ours_first = !ours_first;
    const Printed printed = ReadPrinted(ours);
    if (!printed.ok) return state.SkipWithError("our document failed");
    if (peer) theirs.push_back(gs);
    state.SetIterationTime(warm ? printed.seconds : ours.seconds);
    peak = std::max(peak, ours.peak_mb);
    bytes = static_cast<double>(printed.bytes);
  }
  state.counters["peak_MB"] = peak;
  state.counters["bytes_per_page"] = bytes / pages;
}

// Ghostscript's side: a process per document, timed whole; the runs made
// beside ours when there are any, else its own.
inline void GhostscriptDocument(benchmark::State& state, Kind kind, int pages) {
  if (!HaveGhostscript()) return state.SkipWithError("no Ghostscript (gs) on the path");
  Inputs& inputs = Inputs::Get();
  if (!inputs.ready()) return state.SkipWithError("the pictures could not be written");
  auto& waiting = GhostscriptRuns()[DocumentName(kind, pages)];
  const std::string out = inputs.folder() + "/gs.pxl";
  double peak = 0;
  std::error_code ec;
  for (auto _ : state) {
    ChildResult r;
    if (!waiting.empty()) {
      r = waiting.front();
      waiting.pop_front();
    } else {
      r = RunGhostscript(kind, pages);
    }
    if (!r.ok) return state.SkipWithError("Ghostscript failed");
    state.SetIterationTime(r.seconds);
    peak = std::max(peak, r.peak_mb);
  }
  state.counters["peak_MB"] = peak;
  state.counters["bytes_per_page"] = static_cast<double>(std::filesystem::file_size(out, ec)) / pages;
}

// Registers the documents of `kinds`: Document/KIND/PAGES/{Ours,OursWarm,
// Ghostscript}. Photo documents stop at ten pages: fifty would take
// Ghostscript a minute a run.
inline void RegisterDocuments(std::initializer_list<Kind> kinds) {
  struct Row {
    Kind kind;
    std::vector<int> pages;
  };
  const Row rows[] = {{Kind::Empty, {1}},
                      {Kind::Text, {1, 10, 50}},
                      {Kind::Vector, {1, 10, 50}},
                      {Kind::Photo, {1, 10}},
                      {Kind::Mixed, {1, 10, 50}}};
  for (const Row& row : rows)
    for (int pages : row.pages) {
      if (std::find(kinds.begin(), kinds.end(), row.kind) == kinds.end()) continue;
      const std::string name = DocumentName(row.kind, pages);
      const int iterations = pages >= 10 && row.kind != Kind::Text && row.kind != Kind::Empty ? 3 : 5;
      const Kind kind = row.kind;
      benchmark::RegisterBenchmark((name + "Ours").c_str(), [=](benchmark::State& s) { OursDocument(s, kind, pages, false); })
          ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
      benchmark::RegisterBenchmark((name + "Ghostscript").c_str(), [=](benchmark::State& s) { GhostscriptDocument(s, kind, pages); })
          ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
      benchmark::RegisterBenchmark((name + "OursWarm").c_str(), [=](benchmark::State& s) { OursDocument(s, kind, pages, true); })
          ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
    }
}

// The program's main: the measuring process's part when asked for, else
// the benchmarks (those of the program and the documents of `kinds`).
inline int DocumentsMain(int argc, char** argv, std::initializer_list<Kind> kinds) {
  if (argc > 1 && std::strcmp(argv[1], kMeasureSwitch) == 0) return MeasureChild(argc, argv);
  RegisterDocuments(kinds);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace render_bench
