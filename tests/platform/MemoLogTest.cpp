#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "platform/MemoLog.h"

namespace {

class MemoLogTest : public testing::Test {
 protected:
  // The lines the widget shows, one per line separator or paragraph.
  std::vector<std::string> Shown() const {
    if (memo.document()->isEmpty()) return {};
    std::vector<std::string> lines;
    for (const QString& line : memo.toPlainText().split(QRegularExpression("[\n\u2028]"))) {
      lines.push_back(line.toStdString());
    }
    return lines;
  }
  bool ShownCount(std::size_t n) const {
    return RunUntil([&] { return Shown().size() == n; }, 5000);
  }

  QPlainTextEdit memo;
  MemoLog log{memo};
};

TEST_F(MemoLogTest, LinesWaitAndGoTogetherAsOneParagraph) {
  log.Append("0101");
  log.Append("41 0C 1A F8");
  RunFor(10);
  EXPECT_TRUE(Shown().empty());                                   // more may come
  ASSERT_TRUE(RunUntil([&] { return !Shown().empty(); }, 5000));  // none came
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0101", "41 0C 1A F8"}));
  EXPECT_EQ(memo.document()->blockCount(), 1);
}

// A full paragraph, or lines that have waited the interval, go just after
// the handling that logged them, not from a timer of their own.
TEST_F(MemoLogTest, FullParagraphOrLinesPastTheIntervalGoJustAfterTheHandling) {
  for (int i = 0; i < MemoLog::kLinesPerParagraph; ++i) log.Append(std::to_string(i));
  EXPECT_TRUE(Shown().empty());  // not within the handling
  ASSERT_TRUE(ShownCount(MemoLog::kLinesPerParagraph));

  // Past the interval, a line waits for the next one rather than going at
  // a moment of its own (the idle timer is twice as long).
  log.Append("late");
  RunFor(MemoLog::kFlushIntervalMs + 10);
  EXPECT_EQ(Shown().size(), std::size_t{MemoLog::kLinesPerParagraph});
  log.Append("later");
  ASSERT_TRUE(ShownCount(MemoLog::kLinesPerParagraph + 2));
  EXPECT_EQ(Shown().back(), "later");
}

TEST_F(MemoLogTest, LineBreaksAndNulInsideALineStayInIt) {
  log.Append(std::string("a\r\nb\rc\nd\0e", 10));
  log.Flush();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b", "c", "d\u2400e"}));
}

}  // namespace
