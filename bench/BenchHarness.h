#pragma once
#include <functional>
#include <string>

// A small benchmark harness: each case runs its body a number of times and
// reports the median; a comparison prints the ratio of two cases of the same run.
struct BenchCase
{
    std::string name;
    std::function<void()> prepare; // run before each timed pass, not timed
    std::function<void()> body;    // the timed pass
    int passes = 5;
    std::function<void()> finish = nullptr; // run once after the last pass: leaves nothing behind for later cases
};

bool addBenchmark(BenchCase benchCase);
// Prints median(subject) / median(peer) once both have run.
bool addComparison(const std::string &subject, const std::string &peer);

#define LUMENOR_BENCH_CONCAT2(a, b) a##b
#define LUMENOR_BENCH_CONCAT(a, b) LUMENOR_BENCH_CONCAT2(a, b)
// Registers at start-up; use at namespace scope in a bench/*.cpp file.
#define LUMENOR_BENCH(...) static const bool LUMENOR_BENCH_CONCAT(benchRegistered, __LINE__) = addBenchmark(BenchCase __VA_ARGS__)
#define LUMENOR_COMPARE(subject, peer) static const bool LUMENOR_BENCH_CONCAT(benchCompared, __LINE__) = addComparison(subject, peer)
