#pragma once
// Prometheus metrics of one service process.
//
// A series is a metric name plus a fixed set of labels; counter(), gauge() and
// histogram() return the same series for the same name and labels, and the
// reference stays valid for the registry's life, so hot paths look a series up
// once and keep it. Updating a series is lock-free (histograms take a short
// lock); render() writes the text exposition format for /metrics. Label values
// must come from bounded sets (route patterns, status codes, drop reasons),
// never from what a caller sends.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rl::http {

using Labels = std::vector<std::pair<std::string, std::string>>;

class Counter {
 public:
  void inc(uint64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
  uint64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> value_{0};
};

class Gauge {
 public:
  void set(double v) { value_.store(v, std::memory_order_relaxed); }
  void add(double v) { value_.fetch_add(v, std::memory_order_relaxed); }
  double value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<double> value_{0};
};

class Histogram {
 public:
  explicit Histogram(std::vector<double> upperBounds);
  void observe(double v);
  struct Snapshot {
    std::vector<double> upperBounds;
    std::vector<uint64_t> cumulative;  ///< one per bound, then +Inf
    double sum = 0;
    uint64_t count = 0;
  };
  Snapshot snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::vector<double> upperBounds_;
  std::vector<uint64_t> buckets_;  ///< per bound, plus one for +Inf
  double sum_ = 0;
  uint64_t count_ = 0;
};

/// Latency buckets in seconds, 0.5 ms to 10 s.
std::vector<double> latencyBuckets();

class Metrics {
 public:
  Counter& counter(const std::string& name, const std::string& help, const Labels& labels = {});
  Gauge& gauge(const std::string& name, const std::string& help, const Labels& labels = {});
  Histogram& histogram(const std::string& name, const std::string& help, std::vector<double> upperBounds,
                       const Labels& labels = {});
  /// A gauge whose value `sample` computes at each render (a count held by a store, say).
  /// `sample` runs on the thread that renders and must be thread-safe.
  void gaugeFunction(const std::string& name, const std::string& help, std::function<double()> sample);
  /// The text exposition format, families sorted by name.
  std::string render() const;

 private:
  enum class Kind { Counter, Gauge, Histogram, GaugeFunction };
  struct Family {
    Kind kind;
    std::string help;
    std::map<std::string, std::unique_ptr<Counter>> counters;  // keyed by rendered labels
    std::map<std::string, std::unique_ptr<Gauge>> gauges;
    std::map<std::string, std::unique_ptr<Histogram>> histograms;
    std::function<double()> sample;
  };
  Family& family(const std::string& name, const std::string& help, Kind kind);

  mutable std::mutex mutex_;
  std::map<std::string, Family> families_;
};

/// `{a="x",b="y"}` with values escaped, or "" without labels.
std::string renderLabels(const Labels& labels);

}  // namespace rl::http
