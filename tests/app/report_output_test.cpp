// The report's way to standard output: written in pieces as it grows, in order and whole, in one
// write when small, and never again once a write has failed, with that failure kept for the end.

#include "cli/report_output.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace glintwave {
namespace {

// Standard streams that keep what is written to standard output, and fail the write numbered
// `failingWrite` (counted from 0) and every later one.
class RecordingStreams final : public StandardStreams {
 public:
  explicit RecordingStreams(std::size_t failingWrite = SIZE_MAX) : failingWrite_(failingWrite) {}

  bool isTerminal(StandardStream) const override { return false; }
  std::optional<std::error_code> writeAll(StandardStream stream, std::string_view text) override {
    EXPECT_EQ(stream, StandardStream::output);
    if (writes.size() >= failingWrite_) {
      writes.emplace_back();
      return std::make_error_code(std::errc::no_space_on_device);
    }
    writes.emplace_back(text);
    return std::nullopt;
  }
  std::istream& input() override { return input_; }
  std::ostream& messages() override { return messages_; }

  std::vector<std::string> writes;

 private:
  std::size_t failingWrite_;
  std::istringstream input_;
  std::ostringstream messages_;
};

// A report of `blocks` blocks of 1,000 bytes each, every block distinct, as the front end writes
// one account after the other.
std::string writeBlocks(std::ostream& report, int blocks) {
  std::string written;
  for (int block = 0; block < blocks; ++block) {
    const std::string text = std::to_string(block) + std::string(1000 - 6, 'x') + "\n";
    const std::string piece = text.substr(0, 1000);
    report << piece;
    written += piece;
  }
  return written;
}

TEST(ReportOutput, WritesASmallReportInOneWriteAtTheEnd) {
  RecordingStreams streams;
  ReportOutput output(streams);
  std::ostream report(&output);
  const std::string written = writeBlocks(report, 3);
  report << '\n';
  EXPECT_TRUE(streams.writes.empty()) << "written before the end";
  EXPECT_EQ(output.finish(), std::nullopt);
  ASSERT_EQ(streams.writes.size(), 1u);
  EXPECT_EQ(streams.writes[0], written + "\n");
}

TEST(ReportOutput, WritesALargeReportInPiecesThatHoldItWholeAndInOrder) {
  RecordingStreams streams;
  ReportOutput output(streams);
  std::ostream report(&output);
  const std::string written = writeBlocks(report, 1000);
  // Never more held than a piece and one block.
  EXPECT_GE(streams.writes.size(), written.size() / (ReportOutput::kPiece + 1000));
  EXPECT_EQ(output.finish(), std::nullopt);
  std::string arrived;
  for (const auto& piece : streams.writes) {
    EXPECT_LE(piece.size(), ReportOutput::kPiece + 1000);
    arrived += piece;
  }
  EXPECT_EQ(arrived, written);
}

TEST(ReportOutput, StopsWritingAtTheFirstFailureAndSaysSoAtTheEnd) {
  for (const std::size_t failing : {0u, 1u}) {
    SCOPED_TRACE(failing);
    RecordingStreams streams(failing);
    ReportOutput output(streams);
    std::ostream report(&output);
    writeBlocks(report, 500);
    EXPECT_EQ(output.finish(), std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(streams.writes.size(), failing + 1) << "written again after a failure";
  }
}

}  // namespace
}  // namespace glintwave
