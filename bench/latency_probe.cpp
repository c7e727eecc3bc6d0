// SPDX-License-Identifier: MIT
// Measures how soon a pointer motion shows as ink on the screen.
//
// Holds button 1 on a drawing surface, sends pointer motions with XTest into
// fresh white area along a boustrophedon of rows, and polls the framebuffer
// (a few pixels at each measured segment's end) until they are no longer
// white. Two phases on one held stroke:
//   paced  each motion alone, shown (or timed out) before a random 5-20 ms gap;
//   rate   one motion a millisecond on an absolute schedule, every Nth measured.
// Prints one line per phase: the latencies in microseconds (-1: never shown
// within the timeout) and the target process's CPU time over the phase.
//
// The path keeps a row's segments 8 pixels long and rows 6 apart, or the pen's
// width and 2 for a wider pen, so that no pen of up to 9 pixels with round
// ends reaches the pixels polled for a later segment.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Micros = long long;

Micros now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Micros(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void sleepUntil(Micros when)
{
    timespec t{};
    t.tv_sec = time_t(when / 1000000);
    t.tv_nsec = long(when % 1000000) * 1000;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

long long cpuNs(int pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    schedstat >> ns;
    return ns;
}

constexpr int Step = 8;
constexpr int RowGap = 6;
constexpr Micros PollPeriod = 100;
constexpr Micros Timeout = 500000;
constexpr Micros RatePeriod = 1000;

// One motion of the stroke, in screen coordinates. A horizontal segment's
// last three pixels before its end are polled; a move down to the next row
// is never measured.
struct Motion {
    int x, y;
    bool horizontal;
    int pollLeft; // first of the three polled pixels on row y
};

class Path {
public:
    Path(int originX, int originY, int width, int height, int penWidth)
        : ox_(originX), oy_(originY), left_(20), right_(width - 20), bottom_(height - 10),
          rowGap_(std::max(RowGap, penWidth + 2))
    {
    }

    Motion start() const { return {ox_ + x_, oy_ + y_, false, 0}; }

    bool next(Motion* m)
    {
        const int x = x_ + direction_ * Step;
        if (x >= left_ && x <= right_) {
            const int pollLeft = direction_ > 0 ? x - 3 : x + 1;
            x_ = x;
            *m = {ox_ + x_, oy_ + y_, true, ox_ + pollLeft};
            return true;
        }
        if (y_ + rowGap_ > bottom_)
            return false;
        y_ += rowGap_;
        direction_ = -direction_;
        *m = {ox_ + x_, oy_ + y_, false, 0};
        return true;
    }

private:
    int ox_, oy_, left_, right_, bottom_, rowGap_;
    int x_ = 20, y_ = 20, direction_ = 1;
};

class Framebuffer {
public:
    explicit Framebuffer(Display* d) : d_(d), root_(DefaultRootWindow(d)) {}

    bool inked(const Motion& m)
    {
        XImage* image = XGetImage(d_, root_, m.pollLeft, m.y, 3, 1, AllPlanes, ZPixmap);
        if (!image)
            return false;
        bool ink = false;
        for (int i = 0; i < 3; ++i)
            ink = ink || (XGetPixel(image, i, 0) & 0xFFFFFF) != 0xFFFFFF;
        XDestroyImage(image);
        return ink;
    }

    void moveTo(const Motion& m)
    {
        XTestFakeMotionEvent(d_, -1, m.x, m.y, CurrentTime);
        XFlush(d_);
    }

    void button(bool down)
    {
        XTestFakeButtonEvent(d_, 1, down ? True : False, CurrentTime);
        XSync(d_, False);
    }

private:
    Display* d_;
    Window root_;
};

struct Phase {
    std::vector<Micros> latencies;
    int motions = 0;
    long long cpuNs = 0;
};

Micros waitForInk(Framebuffer& screen, const Motion& m, Micros sent)
{
    for (;;) {
        if (screen.inked(m))
            return now() - sent;
        if (now() - sent > Timeout)
            return -1;
        sleepUntil(now() + PollPeriod);
    }
}

bool paced(Framebuffer& screen, Path& path, int measured, int pid, std::mt19937& random, Phase* out)
{
    std::uniform_int_distribution<int> gapMs(5, 20);
    const long long cpuBefore = cpuNs(pid);
    Motion m{};
    while (int(out->latencies.size()) < measured) {
        if (!path.next(&m))
            return false;
        const Micros sent = now();
        screen.moveTo(m);
        ++out->motions;
        if (m.horizontal)
            out->latencies.push_back(waitForInk(screen, m, sent));
        sleepUntil(now() + gapMs(random) * 1000);
    }
    out->cpuNs = cpuNs(pid) - cpuBefore;
    return true;
}

struct Pending {
    Motion motion;
    Micros sent;
};

bool atRate(Framebuffer& screen, Path& path, int motions, int every, int pid, Phase* out)
{
    const long long cpuBefore = cpuNs(pid);
    std::deque<Pending> pending;
    const Micros begin = now() + 10000;
    Micros nextPoll = begin;
    int sentCount = 0;
    bool measureNext = false;
    while (sentCount < motions || !pending.empty()) {
        const Micros nextSend = begin + Micros(sentCount) * RatePeriod;
        if (sentCount < motions && now() >= nextSend) {
            Motion m{};
            if (!path.next(&m))
                return false;
            const Micros sent = now();
            screen.moveTo(m);
            measureNext = measureNext || sentCount % every == 0;
            if (measureNext && m.horizontal) {
                pending.push_back({m, sent});
                measureNext = false;
            }
            ++sentCount;
            continue;
        }
        if (!pending.empty() && now() >= nextPoll) {
            for (auto it = pending.begin(); it != pending.end();) {
                const Micros age = now() - it->sent;
                if (screen.inked(it->motion) || age > Timeout) {
                    out->latencies.push_back(age > Timeout ? -1 : age);
                    it = pending.erase(it);
                } else {
                    ++it;
                }
            }
            nextPoll = now() + PollPeriod;
        }
        Micros wake = pending.empty() ? nextSend : std::min(nextSend, nextPoll);
        if (sentCount >= motions)
            wake = nextPoll;
        sleepUntil(wake);
    }
    out->motions = sentCount;
    out->cpuNs = cpuNs(pid) - cpuBefore;
    return true;
}

void print(const char* name, const Phase& phase)
{
    std::printf("%s motions=%d cpu_ns=%lld latencies_us=", name, phase.motions, phase.cpuNs);
    for (size_t i = 0; i < phase.latencies.size(); ++i)
        std::printf("%s%lld", i ? "," : "", phase.latencies[i]);
    std::printf("\n");
}

int usage()
{
    std::fprintf(stderr,
                 "usage: latency_probe ORIGIN_X ORIGIN_Y WIDTH HEIGHT PID PACED_SAMPLES "
                 "RATE_MOTIONS EVERY PEN_WIDTH [GAPS]\n"
                 "  ORIGIN: screen position of the surface's pixel (0, 0); WIDTH x HEIGHT its size;\n"
                 "  PID: the process whose CPU time is read over each phase;\n"
                 "  PEN_WIDTH: the program's pen, in pixels, which decides how far apart rows lie;\n"
                 "  GAPS: a number that fixes the paced gaps' random sequence (new each run without it).\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 10 || argc > 11)
        return usage();
    const int ox = std::atoi(argv[1]), oy = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const int pid = std::atoi(argv[5]);
    const int pacedSamples = std::atoi(argv[6]), rateMotions = std::atoi(argv[7]);
    const int every = std::atoi(argv[8]);
    const int penWidth = std::atoi(argv[9]);
    if (every < 1 || penWidth < 1 || cpuNs(pid) < 0)
        return usage();
    std::mt19937 random(argc == 11 ? unsigned(std::atoi(argv[10])) : std::random_device{}());

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "latency_probe: cannot open the display\n");
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "latency_probe: the X server has no XTest\n");
        return 1;
    }
    Framebuffer screen(display);
    Path path(ox, oy, width, height, penWidth);
    screen.moveTo(path.start());
    screen.button(true);
    sleepUntil(now() + 200000);

    Phase pacedPhase, ratePhase;
    const bool fits = paced(screen, path, pacedSamples, pid, random, &pacedPhase) &&
                      atRate(screen, path, rateMotions, every, pid, &ratePhase);
    screen.button(false);
    XCloseDisplay(display);
    if (!fits) {
        std::fprintf(stderr, "latency_probe: the surface has no room for that many motions\n");
        return 1;
    }
    print("paced", pacedPhase);
    print("rate", ratePhase);
    return 0;
}
