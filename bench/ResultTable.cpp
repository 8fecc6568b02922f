#include "bench/ResultTable.h"

#include <algorithm>
#include <cstdio>

namespace {

// Columns are padded by characters shown, so "≤" counts as one.
std::size_t Shown(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, Shown(text)), ' ');
}

}  // namespace

void ResultTable::Info(const std::string& run, const std::string& figure,
                       const std::string& measured) {
  rows_.push_back({run, figure, measured, "", ""});
}

void ResultTable::Checked(const std::string& run, const std::string& figure,
                          const std::string& measured, const std::string& target, bool met) {
  rows_.push_back({run, figure, measured, target, met ? "ok" : "MISSED"});
}

void ResultTable::Print() const {
  std::vector<Row> all{{"run", "figure", "measured", "target", "ok/MISSED"}};
  all.insert(all.end(), rows_.begin(), rows_.end());
  std::size_t w[4] = {};
  for (const Row& r : all) {
    w[0] = std::max(w[0], Shown(r.run));
    w[1] = std::max(w[1], Shown(r.figure));
    w[2] = std::max(w[2], Shown(r.measured));
    w[3] = std::max(w[3], Shown(r.target));
  }
  for (const Row& r : all) {
    std::printf("%s  %s  %s  %s  %s\n", Padded(r.run, w[0]).c_str(), Padded(r.figure, w[1]).c_str(),
                Padded(r.measured, w[2]).c_str(), Padded(r.target, w[3]).c_str(),
                r.verdict.c_str());
  }
  std::fflush(stdout);
}

std::string ResultTable::Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string ResultTable::Spread(const Distribution& us) {
  return Number(us.Median() / 1000, 3) + " / " + Number(us.Percentile(0.99) / 1000, 3) + " / " +
         Number(us.Max() / 1000, 3);
}
