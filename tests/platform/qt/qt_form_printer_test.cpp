// The logs as PDF, read back by poppler: pdftotext finds the header fields, every row in order
// and "Page x of y" on each page; pdftoppm's picture of each page shows that no row ran past
// the page's right margin or into its footer, on Letter and on A4.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "operation/operation_fixture.h"
#include "operation/operation_logs.h"
#include "platform/qt/qt_form_printer.h"
#include "platform/qt/qt_test_app.h"
#include "support/map_readback.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::commandOutput;
using testing::kOperationStart;

// At 72 dots per inch one pixel is one PDF point, so a Letter page comes out 11 * 72 = 792 pixels
// high and an A4 page 297 / 25.4 * 72 = 841.9, rounded to 842.
constexpr int kRenderDpi = 72;

// The communications log of a long shift: the operation's messages and many more, one of them a
// word longer than its column and one a text that wraps over several lines.
class FormPrinterTest : public testing::OperationTest {
 protected:
  FormPrinterTest() {
    playOperation();
    for (int i = 0; i < 90; ++i) {
      // The four-digit number gives each plain row the same 11-character start, "Status 1000" to
      // "Status 1089", which the tests cut out and search for. Rows 20, 40 and 60 replace that
      // text, so 1020, 1040 and 1060 never occur.
      std::string text = "Status " + std::to_string(1000 + i) + " all well";
      if (i == 20) text = "Long" + std::string(150, 'W') + "End";
      if (i == 60) {
        text = "Taller than a page:";
        for (int w = 0; w < 700; ++w) text += " w" + std::to_string(w);
        text += " LastWordOfTheTallRow";
      }
      if (i == 40) text = "Wrapped text: the team reached the north trail junction, found tracks leading east "
                          "toward the creek, and follows them with two dogs and a medic, next report at the bridge";
      message(MessageEventKind::Received, kOperationStart + 2000 + 30 * i, "W7GPS-1", "KF7XYZ", std::to_string(i), text, 2);
    }
    // The rows are a snapshot, so this must come after the last message; one added later would be
    // missing from the printed form.
    rows = ics309Rows(operationLogOf(ctx).record(ctx), {}, TimeSpan{});
  }

  fs::path print(const PrintedForm& form, Paper paper, const char* name) {
    const fs::path pdf = world.root / name;
    QtFormPrinter().printPdf(form, paper, pdf.string());
    return pdf;
  }

  std::vector<Ics309Row> rows;
  // Member initialisers run before the constructor's body, so the application object exists before
  // anything is printed.
  QApplication& app = testing::qtTestApp();
};

std::vector<std::string> pagesOf(const fs::path& pdf) {
  const std::string text = commandOutput("pdftotext -layout '" + pdf.string() + "' -");
  // pdftotext ends each page with a form feed, so the text is cut at the feeds: "A\fB\f" gives "A"
  // and "B". Text after the last feed is dropped, and output without a feed gives no pages.
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', from)) {
    pages.push_back(text.substr(from, feed - from));
    from = feed + 1;
  }
  return pages;
}

// Whether every piece is found in `text`, each after the one before.
std::string firstMissing(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    const std::size_t found = text.find(piece, at);
    if (found == std::string::npos) return piece;
    // Searching on from the end of the match makes a piece listed twice need two occurrences, as
    // the operator's name does in the log's header. The result is the first piece not found, or ""
    // when all are there.
    at = found + piece.size();
  }
  return "";
}

// The threshold lies well above mid-grey so that the soft edges of smoothed letters count as ink
// too.
bool dark(QRgb pixel) { return qGray(pixel) < 200; }

bool rowHasInk(const QImage& page, int y, int left, int right) {
  for (int x = left; x < right; ++x) {
    if (dark(page.pixel(x, y))) return true;
  }
  return false;
}

// The page's margins are blank, and above its footer lies a blank band: no row ran past the
// page's edge or into the footer.
void expectRowsWithinThePage(const QImage& page, int pageNumber) {
  // 12 mm is 34.01 pixels, cut to 34; taking off 2 leaves a 32-pixel strip, so ink may reach a
  // pixel or two over the edge through rounding or smoothing.
  const int margin = static_cast<int>(12 / 25.4 * kRenderDpi) - 2;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = page.width() - margin; x < page.width(); ++x) {
      ASSERT_FALSE(dark(page.pixel(x, y))) << "ink in the right margin of page " << pageNumber << " at " << x << "," << y;
    }
  }
  // The scan climbs from the bottom margin in three steps: blank, footer, blank. It takes the
  // footer as one unbroken band of ink. On an empty page y reaches 0 with no gap counted, and the
  // check fails.
  int y = page.height() - margin;
  while (y > 0 && !rowHasInk(page, y, margin, page.width() - margin)) --y;  // to the footer's bottom
  while (y > 0 && rowHasInk(page, y, margin, page.width() - margin)) --y;   // through the footer
  int gap = 0;
  while (y > 0 && !rowHasInk(page, y, margin, page.width() - margin)) --y, ++gap;
  // 3 mm is 8.5 pixels, cut to 8 blank pixel rows.
  EXPECT_GE(gap, static_cast<int>(3 / 25.4 * kRenderDpi)) << "page " << pageNumber << ": the rows run into the footer";
}

TEST_F(FormPrinterTest, TheCommunicationsLogCarriesItsHeaderEveryRowInOrderAndItsPageNumbers) {
  // The operation starts at 14:00, so 9000 seconds later is the 16:30 expected under "Prepared
  // By"; the last message, at 4670 seconds, comes before it.
  const fs::path pdf = print(ics309Form(rows, state, currentPeriod(state, kOperationStart + 9000), kOperationStart + 9000),
                             Paper::Letter, "ics309.pdf");
  const std::vector<std::string> pages = pagesOf(pdf);
  ASSERT_GE(pages.size(), 3u);
  std::string all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string pageText = pages[p];
    const std::string number = "Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size());
    EXPECT_EQ(firstMissing(pageText, {"COMMUNICATIONS LOG", "ICS 309", "1. Incident Name", "Cedar Ridge search",
                                      "From 2026-12-15 14:00 UTC", "Search net", "Jane Doe, KF7XYZ", "(24:00)",
                                      "Prepared By", "Jane Doe, KF7XYZ", "2026-12-15 16:30 UTC", number}),
              "")
        << "page " << p + 1;
    // The pages are joined so that the order of the rows is checked across page breaks as well.
    all += pageText;
  }
  std::vector<std::string> inOrder;
  for (const Ics309Row& row : rows) {
    if (row.text.starts_with("Status ")) inOrder.push_back(row.text.substr(0, 11));
  }
  // The fixture's own two messages were played before the numbered ones, so they must come first.
  inOrder.insert(inOrder.begin(), {"Need water at the trailhead", "Water on the way (acknowledged 1405)"});
  EXPECT_EQ(firstMissing(all, inOrder), "");
  // Wrapping may split the text anywhere, so only short pieces are looked for; the next row's
  // number shows that the log goes on after it.
  EXPECT_EQ(firstMissing(all, {"Wrapped text: the team", "next report at the", "bridge", "Status 1041"}), "");
  EXPECT_EQ(firstMissing(all, {"LongWWW", "WWWEnd", "Status 1021"}), "") << "the long word broken within its column";
  EXPECT_EQ(firstMissing(all, {"Taller than a page: w0", "w350", "w699", "LastWordOfTheTallRow", "Status 1061"}), "")
      << "a row taller than a page goes on over the next";
}

TEST_F(FormPrinterTest, RowsThatWrapStayWithinThePageOnLetterAndA4) {
  for (const Paper paper : {Paper::Letter, Paper::A4}) {
    const fs::path pdf = print(ics309Form(rows, state, TimeSpan{}, kOperationStart), paper, "wrapped.pdf");
    const fs::path prefix = world.root / (paper == Paper::A4 ? "a4" : "letter");
    commandOutput("pdftoppm -r " + std::to_string(kRenderDpi) + " -png '" + pdf.string() + "' '" + prefix.string() + "'");
    int pagesSeen = 0;
    for (const auto& entry : fs::directory_iterator(world.root)) {
      const std::string name = entry.path().filename().string();
      // Both papers' pictures end up in one folder, so the prefix keeps the Letter pages out of
      // the A4 pass.
      if (!name.starts_with(prefix.filename().string()) || entry.path().extension() != ".png") continue;
      const QImage page(QString::fromStdString(entry.path().string()));
      ASSERT_FALSE(page.isNull()) << name;
      // Letter is 8.5 x 11 in, A4 210 x 297 mm.
      EXPECT_EQ(page.height(), paper == Paper::A4 ? 842 : 792) << name;
      expectRowsWithinThePage(page, ++pagesSeen);
    }
    // Without this count the test would pass if no picture had been made, since the loop would
    // check nothing.
    EXPECT_GE(pagesSeen, 3);
  }
}

TEST_F(FormPrinterTest, TheActivityLogCarriesItsHeaderResourcesAndActivities) {
  // The end must be set before currentPeriod reads the state; the form then shows it as the "To"
  // time.
  state.operationperiodend = "2026-12-15 15:00";
  const TimeSpan span = currentPeriod(state, kOperationStart);
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  const fs::path pdf = print(ics214Form(assignedResources(record, span), notableActivities(record, span), state, span,
                                        kOperationStart + 3600),
                             Paper::A4, "ics214.pdf");
  const std::vector<std::string> pages = pagesOf(pdf);
  // This stops the test before pages[0] is read from an empty list.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(firstMissing(pages[0], {"ACTIVITY LOG", "ICS 214", "Cedar Ridge search", "To 2026-12-15 15:00 UTC",
                                    "Jane Doe, KF7XYZ", "COML", "County ARES", "6. Resources Assigned", "Team 1",
                                    "KF7ABC-9", "Engine 3", "N0CALL-7", "7. Activity Log", "assigned to unit A",
                                    "first heard", "Message to all units", "overdue", "EMERGENCY raised",
                                    "heard again after being overdue", "emergency cleared", "Page 1 of 1"}),
            "")
      << pages[0];
}

TEST_F(FormPrinterTest, AFileThatCannotBeWrittenThrowsAndLeavesNothing) {
  // A missing parent folder makes the path unwritable for any user, which file permissions would
  // not do for root.
  EXPECT_THROW(QtFormPrinter().printPdf(ics309Form(rows, state, TimeSpan{}, 0), Paper::A4,
                                        (world.root / "no such folder" / "x.pdf").string()),
               PinplotError);
}

}  // namespace
}  // namespace pinplot
