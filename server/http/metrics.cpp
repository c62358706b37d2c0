/*
 * Keeps metric series in memory and writes them out as text on request. The registry maps a name
 * to a family and, within it, the rendered label string to one series, so that string is both
 * lookup key and output. The registry lock covers lookup, creation and rendering; updates through
 * a returned reference bypass it, counters and gauges using atomics and each histogram its own
 * lock.
 */
#include "server/http/metrics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace rl::http {

// buckets_ is sized from upperBounds_, not from the moved-from parameter, so upperBounds_ must
// stay declared before it.
Histogram::Histogram(std::vector<double> upperBounds)
    : upperBounds_(std::move(upperBounds)), buckets_(upperBounds_.size() + 1, 0) {
  std::sort(upperBounds_.begin(), upperBounds_.end());
}

void Histogram::observe(double v) {
  // One NaN or infinity would spoil sum_ for good.
  if (!std::isfinite(v)) return;
  // Finds the first bound not below v, so a value equal to a bound counts under it: with bounds 1
  // and 5, 5 goes to index 1 and 7 to index 2, the +Inf bucket.
  const size_t bucket = std::lower_bound(upperBounds_.begin(), upperBounds_.end(), v) - upperBounds_.begin();
  std::lock_guard lock(mutex_);
  ++buckets_[bucket];
  sum_ += v;
  ++count_;
}

Histogram::Snapshot Histogram::snapshot() const {
  std::lock_guard lock(mutex_);
  Snapshot s{upperBounds_, {}, sum_, count_};
  uint64_t running = 0;
  // Buckets 2, 0, 3 become 2, 2, 5; the last equals count_.
  for (uint64_t b : buckets_) s.cumulative.push_back(running += b);
  return s;
}

std::vector<double> latencyBuckets() {
  return {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
}

namespace {

std::string escapeLabelValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

std::string withLabel(const std::string& rendered, const std::string& name, const std::string& value) {
  const std::string label = name + "=\"" + value + "\"";
  if (rendered.empty()) return "{" + label + "}";
  // Drops the closing brace and appends: {a="x"} with le 0.5 becomes {a="x",le="0.5"}.
  return rendered.substr(0, rendered.size() - 1) + "," + label + "}";
}

std::string number(double v) {
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;  // shortest form that reads back the same
  return std::string(text, end);
}

}  // namespace

// Label order is kept, so the same labels in another order make a separate series.
std::string renderLabels(const Labels& labels) {
  if (labels.empty()) return {};
  std::string out = "{";
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i) out += ',';
    out += labels[i].first + "=\"" + escapeLabelValue(labels[i].second) + "\"";
  }
  return out + "}";
}

// Takes no lock itself: the caller must hold mutex_, which is not recursive. The help text of the
// first registration stays.
Metrics::Family& Metrics::family(const std::string& name, const std::string& help, Kind kind) {
  auto [it, inserted] = families_.try_emplace(name);
  if (inserted) {
    it->second.kind = kind;
    it->second.help = help;
  } else if (it->second.kind != kind) {
    throw std::logic_error("metric registered with two kinds: " + name);
  }
  return it->second;
}

Counter& Metrics::counter(const std::string& name, const std::string& help, const Labels& labels) {
  std::lock_guard lock(mutex_);
  auto& slot = family(name, help, Kind::Counter).counters[renderLabels(labels)];
  if (!slot) slot = std::make_unique<Counter>();
  return *slot;
}

Gauge& Metrics::gauge(const std::string& name, const std::string& help, const Labels& labels) {
  std::lock_guard lock(mutex_);
  auto& slot = family(name, help, Kind::Gauge).gauges[renderLabels(labels)];
  if (!slot) slot = std::make_unique<Gauge>();
  return *slot;
}

Histogram& Metrics::histogram(const std::string& name, const std::string& help, std::vector<double> upperBounds,
                              const Labels& labels) {
  std::lock_guard lock(mutex_);
  auto& slot = family(name, help, Kind::Histogram).histograms[renderLabels(labels)];
  // The bounds matter only when the series is created; later calls get the existing buckets
  // whatever they pass.
  if (!slot) slot = std::make_unique<Histogram>(std::move(upperBounds));
  return *slot;
}

void Metrics::gaugeFunction(const std::string& name, const std::string& help, std::function<double()> sample) {
  std::lock_guard lock(mutex_);
  family(name, help, Kind::GaugeFunction).sample = std::move(sample);
}

std::string Metrics::render() const {
  std::lock_guard lock(mutex_);
  std::ostringstream out;
  for (const auto& [name, f] : families_) {
    // Indexed by Kind, so the order must follow the enum; a sampled gauge is exposed as a plain
    // gauge.
    static constexpr const char* kTypes[] = {"counter", "gauge", "histogram", "gauge"};
    out << "# HELP " << name << ' ' << f.help << '\n';
    out << "# TYPE " << name << ' ' << kTypes[static_cast<int>(f.kind)] << '\n';
    for (const auto& [labels, c] : f.counters) out << name << labels << ' ' << c->value() << '\n';
    for (const auto& [labels, g] : f.gauges) out << name << labels << ' ' << number(g->value()) << '\n';
    // sample runs with mutex_ held, so it must not call back into this registry.
    if (f.sample) out << name << ' ' << number(f.sample()) << '\n';
    for (const auto& [labels, h] : f.histograms) {
      const Histogram::Snapshot s = h->snapshot();
      for (size_t i = 0; i < s.cumulative.size(); ++i) {
        const double bound = i < s.upperBounds.size() ? s.upperBounds[i] : INFINITY;
        out << name << "_bucket" << withLabel(labels, "le", number(bound)) << ' ' << s.cumulative[i] << '\n';
      }
      out << name << "_sum" << labels << ' ' << number(s.sum) << '\n';
      out << name << "_count" << labels << ' ' << s.count << '\n';
    }
  }
  return out.str();
}

}  // namespace rl::http
