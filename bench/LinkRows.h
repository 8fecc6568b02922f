#pragma once

#include <string>

#include "bench/FloorComparison.h"
#include "bench/LinkFigures.h"
#include "bench/ResultTable.h"

// The rows of one polling run: the program's figures beside the bare
// client's of the same set-up, measured by turns with it, and the program's
// targets against that floor. The link's limit, and the bare client's
// figures while a window polls beside it, are shown for information.
class LinkRows {
 public:
  explicit LinkRows(ResultTable& table) : table_(table) {}

  // The runs of one row: the floor, the program, the floor beside a window.
  struct Runs {
    LinkFigures bare;
    LinkFigures program;
    LinkFigures beside;
  };
  void Add(const std::string& run, const Runs& runs);

 private:
  void AddRate(const std::string& run, const LinkFigures& program, const LinkFigures& bare);
  void AddTurnarounds(const std::string& run, const LinkFigures& program, const LinkFigures& bare);
  void AddStamps(const std::string& run, const LinkFigures& program, const LinkFigures& bare);

  void AddBeside(const std::string& run, const LinkFigures& program, const LinkFigures& beside);

  ResultTable& table_;
};
