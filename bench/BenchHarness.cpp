/*
 * Keeps the registry that LUMENOR_BENCH and LUMENOR_COMPARE fill during static initialization, and
 * runs it from main. Each case that the optional name filter selects runs its untimed prepare and
 * its timed body once per pass, then its finish once. The sorted pass times give the median,
 * minimum and maximum. Medians are kept by name so that the comparisons, printed after every case
 * has run, can divide two of them, and the process's peak resident memory closes the report.
 */
#include "BenchHarness.h"

#include "shell/App.h"

#include <QTemporaryDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <vector>

namespace {
std::vector<BenchCase> &cases()
{
    // A function-local static exists from its first call, so registrations made from other files'
    // static initializers find it constructed whatever order those files initialize in.
    static std::vector<BenchCase> all;
    return all;
}
std::vector<std::pair<std::string, std::string>> &comparisons()
{
    static std::vector<std::pair<std::string, std::string>> all;
    return all;
}
// ru_maxrss is in kilobytes on Linux and covers the whole process so far, not the last case.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

// The result only gives the macro's static bool something to be initialized with.
bool addBenchmark(BenchCase benchCase)
{
    cases().push_back(std::move(benchCase));
    return true;
}

bool addComparison(const std::string &subject, const std::string &peer)
{
    comparisons().emplace_back(subject, peer);
    return true;
}

// Usage: lumenor_bench [name-substring]. Run one case alone to read its peak memory.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir preferences; // nothing a benchmark writes reaches the user's own folder
    qputenv("XDG_CONFIG_HOME", preferences.path().toLocal8Bit());
    App app(argc, argv);
    // An empty filter runs every case; otherwise any case whose name contains it runs.
    const std::string filter = argc > 1 ? argv[1] : "";
    std::map<std::string, double> medians;
    // Cases run in registration order, which follows definition order within one file; across
    // files the order of static initialization is unspecified.
    for (BenchCase &c : cases()) {
        if (!filter.empty() && c.name.find(filter) == std::string::npos)
            continue;
        std::vector<double> times;
        for (int pass = 0; pass < c.passes; ++pass) {
            if (c.prepare)
                c.prepare();
            QElapsedTimer timer;
            timer.start();
            c.body();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        if (c.finish)
            c.finish();
        std::sort(times.begin(), times.end());
        // Index size/2 is the middle: 5 passes give index 2. With an even count, such as 4, it is
        // the upper of the two middle values.
        const double median = times[times.size() / 2];
        medians[c.name] = median;
        std::printf("%-52s median %10.3f ms  (min %.3f, max %.3f, %d passes)\n", c.name.c_str(), median, times.front(),
                    times.back(), c.passes);
        std::fflush(stdout);
    }
    // A pair whose subject or peer was filtered out prints nothing.
    for (const auto &[subject, peer] : comparisons())
        if (medians.count(subject) && medians.count(peer))
            std::printf("ratio %s / %s = %.4f\n", subject.c_str(), peer.c_str(), medians[subject] / medians[peer]);
    std::printf("peak RSS %.1f MB\n", peakRssKb() / 1024.0);
    return 0;
}
