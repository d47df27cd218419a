/*
 * Lays out a form as a paged PDF and writes it to a path. printPdf() sets up the writer, then
 * Layout works in two passes: the constructor wraps the text, measures the header, footer and
 * table rows and assigns row parts to pages, and draw() paints those pages without wrapping
 * anything again. Both passes must use the same heights, so a change to the spacing in one has to
 * be made in the other. Lengths are in the writer's pixels, 300 to the inch, from the top left of
 * the area inside the margins.
 */
#include "platform/qt/qt_form_printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <numeric>
#include <vector>

#include "common/error.h"
#include "platform/qt/qt_text.h"

namespace pinplot {

namespace {

constexpr int kDpi = 300;
constexpr double kMarginMm = 12;
// Room left blank between the body of a page and its footer.
constexpr double kFooterGapMm = 4;
const QColor kRule(60, 60, 60);
const QColor kShade(225, 225, 225);

// The fonts and measures of one document, in the writer's pixels.
struct Measures {
  QFont text, label, bold, title;
  double lineHeight = 0, labelHeight = 0, pad = 0, titleHeight = 0;
};

// A ligature ("fi" as one glyph) would make the PDF's text unsearchable for the words the
// agency looks for ("first heard"): Latin text is set without shaping.
QFont formFont(double points) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(points);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

Measures measuresFor(QPaintDevice* device) {
  Measures m;
  m.text = formFont(8);
  m.label = formFont(6);
  m.bold = m.text;
  m.bold.setBold(true);
  m.title = formFont(12);
  m.title.setBold(true);
  // The metrics are taken for the device: font sizes are in points, and at 300 dots an inch they
  // span far more pixels than on a usual screen.
  m.lineHeight = QFontMetricsF(m.text, device).lineSpacing();
  m.labelHeight = QFontMetricsF(m.label, device).lineSpacing();
  m.titleHeight = QFontMetricsF(m.title, device).lineSpacing() * 1.5;
  m.pad = kDpi * 0.03;  // under a millimetre
  return m;
}

// A text broken into the lines that fit `width` with `font`.
QStringList wrapped(const QString& text, const QFont& font, double width, QPaintDevice* device) {
  // An empty text still counts as one line, so an empty cell keeps its row a line high.
  if (text.isEmpty()) return {QString()};
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

std::vector<double> widthsOf(const std::vector<double>& shares, double total) {
  // Shares are relative: 1, 2 and 1 over 2000 pixels give 500, 1000 and 500. When all are 0 the
  // divisor is 1, which avoids a division by zero and makes the widths 0.
  const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
  std::vector<double> widths;
  for (const double share : shares) widths.push_back(total * share / (sum > 0 ? sum : 1));
  return widths;
}

// A row of labelled boxes, its values wrapped.
struct BoxRow {
  std::vector<double> widths;
  std::vector<QString> labels;
  std::vector<QStringList> values;
  double height = 0;
};

// Wraps each value to its box's width less the padding on both sides; the value with the most
// lines sets the height of the whole row, so the boxes line up.
BoxRow layBoxes(const std::vector<FormBox>& boxes, double width, const Measures& m, QPaintDevice* device) {
  BoxRow row;
  std::vector<double> shares;
  for (const FormBox& box : boxes) shares.push_back(box.share);
  row.widths = widthsOf(shares, width);
  int most = 1;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    row.labels.push_back(toQt(boxes[i].label));
    row.values.push_back(wrapped(toQt(boxes[i].value), m.text, row.widths[i] - 2 * m.pad, device));
    most = std::max(most, static_cast<int>(row.values.back().size()));
  }
  row.height = m.labelHeight + most * m.lineHeight + 2 * m.pad;
  return row;
}

// A table's row, every cell broken into lines.
struct CellLines {
  std::vector<QStringList> cells;
  int lines = 1;
};

// What one page holds of a table: its title and column titles, then parts of rows.
struct RowPart {
  // A slice of a row's lines: a row of 70 lines cut after 50 becomes {row, 0, 50} on one page and
  // {row, 50, 20} on the next.
  std::size_t row = 0;
  int firstLine = 0, lineCount = 0;
};
struct TablePart {
  std::size_t table = 0;
  bool continued = false;
  std::vector<RowPart> parts;
};
using Page = std::vector<TablePart>;

class Layout {
 public:
  Layout(const PrintedForm& form, QPdfWriter& writer)
      : form_(form), device_(&writer), m_(measuresFor(&writer)), width_(writer.width()), height_(writer.height()) {
    for (const auto& boxes : form.header) header_.push_back(layBoxes(boxes, width_, m_, device_));
    for (std::size_t i = 0; i < form.footer.size(); ++i) {
      std::vector<FormBox> boxes = form.footer[i];
      // Pages are not counted yet, so a wide sample text reserves the room; drawFooter() puts the
      // real numbers in its place. A form without footer rows gets no page numbers.
      if (i + 1 == form.footer.size()) boxes.push_back({"Page", "Page 999 of 999", 0.6});
      footer_.push_back(layBoxes(boxes, width_, m_, device_));
    }
    for (const FormTable& table : form.tables) tables_.push_back(layTable(table));
    // Comes last: the room on a page depends on the header and footer heights, and the rows' line
    // counts must be known.
    paginate();
  }

  void draw(QPainter& painter, QPdfWriter& writer) {
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      if (p > 0) writer.newPage();
      drawPage(painter, p);
    }
  }

 private:
  // Also appends the table's column widths and titles to columnWidths_ and columnTitles_, so it
  // has to run once per table in form order for these lists and tables_ to share an index.
  std::vector<CellLines> layTable(const FormTable& table) {
    std::vector<double> shares;
    for (const FormColumn& c : table.columns) shares.push_back(c.share);
    columnWidths_.push_back(widthsOf(shares, width_));
    const std::vector<double>& widths = columnWidths_.back();
    CellLines titles;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      titles.cells.push_back(wrapped(toQt(table.columns[c].title), m_.bold, widths[c] - 2 * m_.pad, device_));
      titles.lines = std::max(titles.lines, static_cast<int>(titles.cells.back().size()));
    }
    columnTitles_.push_back(std::move(titles));
    std::vector<CellLines> rows;
    for (const auto& row : table.rows) {
      CellLines lines;
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // A row with fewer cells than columns is filled up with blanks; cells beyond the last
        // column are not printed.
        const QString text = c < row.size() ? toQt(row[c]) : QString();
        lines.cells.push_back(wrapped(text, m_.text, widths[c] - 2 * m_.pad, device_));
        lines.lines = std::max(lines.lines, static_cast<int>(lines.cells.back().size()));
      }
      rows.push_back(std::move(lines));
    }
    return rows;
  }

  double sum(const std::vector<BoxRow>& rows) const {
    double total = 0;
    for (const BoxRow& row : rows) total += row.height;
    return total;
  }
  double titleBar() const { return m_.lineHeight + 2 * m_.pad; }
  double tableHead(std::size_t table) const { return titleBar() + rowHeight(columnTitles_[table].lines); }
  // Each part of a split row carries its own padding above and below: with lines of 40 pixels and
  // 9 pixels of padding, 3 lines take 138.
  double rowHeight(int lines) const { return lines * m_.lineHeight + 2 * m_.pad; }
  double bodyTop() const { return m_.titleHeight + sum(header_) + m_.pad * 4; }
  double bodyBottom() const { return height_ - sum(footer_) - kFooterGapMm / 25.4 * kDpi; }

  // Fills pages in order: a table's title and column titles, then as many rows as fit; a row
  // that does not fit goes to the next page, split there only when it is taller than a page.
  void paginate() {
    // y runs from 0 at the top of the body, so it is compared with the body's height, not with a
    // place on the page.
    const double room = bodyBottom() - bodyTop();
    pages_.push_back({});
    double y = 0;
    for (std::size_t t = 0; t < tables_.size(); ++t) {
      const auto startPart = [&](bool continued) {
        pages_.back().push_back({t, continued, {}});
        y += tableHead(t);
      };
      // A table starts on a new page unless its head and a row of one line still fit here. With y
      // at 0 the page is already fresh, and another would leave it blank.
      if (y > 0 && y + tableHead(t) + rowHeight(1) > room) {
        pages_.push_back({});
        y = 0;
      }
      // A table without rows still prints its title and column titles.
      startPart(false);
      for (std::size_t r = 0; r < tables_[t].size(); ++r) {
        int line = 0;
        const int lines = tables_[t][r].lines;
        while (line < lines) {
          // Whole lines that still fit below y: with 3000 of room, y at 2900, padding 9 and lines
          // of 40, (3000 - 2900 - 18) / 40 cuts down to 2.
          const int fit = static_cast<int>((room - y - 2 * m_.pad) / m_.lineHeight);
          const bool fitsWhole = fit >= lines - line;
          // Splitting is allowed only when what is left of the row would not fit under the table
          // head on a fresh page either; otherwise it moves there whole.
          const bool pageTooSmall = rowHeight(lines - line) > room - tableHead(t);
          if (fit >= 1 && (fitsWhole || pageTooSmall)) {
            const int count = std::min(fit, lines - line);
            pages_.back().back().parts.push_back({r, line, count});
            y += rowHeight(count);
            line += count;
            continue;
          }
          pages_.push_back({});
          y = 0;
          startPart(true);
        }
      }
      // The same gap that drawTablePart() adds after a part; the two must agree or tables drift
      // from the places reckoned here.
      y += m_.pad * 4;
    }
  }

  void drawBoxes(QPainter& painter, const BoxRow& row, double top) {
    double x = 0;
    for (std::size_t i = 0; i < row.widths.size(); ++i) {
      painter.setPen(QPen(kRule, kDpi * 0.004));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(x, top, row.widths[i], row.height));
      painter.setFont(m_.label);
      painter.drawText(QPointF(x + m_.pad, top + m_.pad + m_.labelHeight * 0.8), row.labels[i]);
      painter.setFont(m_.text);
      for (int l = 0; l < row.values[i].size(); ++l) {
        painter.drawText(QPointF(x + m_.pad, top + m_.pad + m_.labelHeight + (l + 0.8) * m_.lineHeight),
                         row.values[i][l]);
      }
      x += row.widths[i];
    }
  }

  void drawTitle(QPainter& painter) {
    painter.setFont(m_.title);
    painter.setPen(Qt::black);
    const QRectF bar(0, 0, width_, m_.titleHeight);
    painter.drawText(bar, Qt::AlignLeft | Qt::AlignVCenter, toQt(form_.title));
    painter.drawText(bar, Qt::AlignRight | Qt::AlignVCenter, toQt(form_.formName));
  }

  void drawFooter(QPainter& painter, std::size_t page) {
    double top = height_ - sum(footer_);
    for (std::size_t i = 0; i < footer_.size(); ++i) {
      // The row is copied so that the page number goes into this page's footer only. It belongs in
      // the last box, where the constructor added it.
      BoxRow row = footer_[i];
      if (i + 1 == footer_.size()) {
        row.values.back() = {QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages_.size())};
      }
      drawBoxes(painter, row, top);
      top += row.height;
    }
  }

  void drawCells(QPainter& painter, const std::vector<double>& widths, double top, double height,
                 const std::vector<QStringList>& cells, int firstLine, int count) {
    double x = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      // The brush is reset because drawTablePart() leaves it shaded from the title bar; pen and
      // font are the caller's.
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(x, top, widths[c], height));
      for (int l = 0; l < count && firstLine + l < cells[c].size(); ++l) {
        painter.drawText(QPointF(x + m_.pad, top + m_.pad + (l + 0.8) * m_.lineHeight), cells[c][firstLine + l]);
      }
      x += widths[c];
    }
  }

  double drawTablePart(QPainter& painter, const TablePart& part, double top) {
    const FormTable& table = form_.tables[part.table];
    const std::vector<double>& widths = columnWidths_[part.table];
    const double bar = titleBar();
    painter.setPen(QPen(kRule, kDpi * 0.004));
    painter.setBrush(kShade);
    painter.drawRect(QRectF(0, top, width_, bar));
    painter.setFont(m_.bold);
    painter.drawText(QPointF(m_.pad, top + m_.pad + 0.8 * m_.lineHeight),
                     toQt(table.title) + (part.continued ? QStringLiteral(" (continued)") : QString()));
    top += bar;
    const CellLines& titles = columnTitles_[part.table];
    drawCells(painter, widths, top, rowHeight(titles.lines), titles.cells, 0, titles.lines);
    top += rowHeight(titles.lines);
    painter.setFont(m_.text);
    for (const RowPart& row : part.parts) {
      const double height = rowHeight(row.lineCount);
      drawCells(painter, widths, top, height, tables_[part.table][row.row].cells, row.firstLine, row.lineCount);
      top += height;
    }
    return top + m_.pad * 4;
  }

  void drawPage(QPainter& painter, std::size_t page) {
    drawTitle(painter);
    double top = m_.titleHeight;
    for (const BoxRow& row : header_) {
      drawBoxes(painter, row, top);
      top += row.height;
    }
    top = bodyTop();
    for (const TablePart& part : pages_[page]) top = drawTablePart(painter, part, top);
    drawFooter(painter, page);
  }

  const PrintedForm& form_;
  QPaintDevice* device_;
  Measures m_;
  double width_, height_;
  std::vector<BoxRow> header_, footer_;
  std::vector<std::vector<double>> columnWidths_;
  std::vector<CellLines> columnTitles_;
  std::vector<std::vector<CellLines>> tables_;
  std::vector<Page> pages_;
};

}  // namespace

void QtFormPrinter::printPdf(const PrintedForm& form, Paper paper, const std::string& path) {
  // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failure on
  // the way leaves an earlier PDF at this path as it was.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) throw PinplotError(kPathFileAccessError, fromQt(file.errorString()));
  {
    // The writer and painter end with this block, before commit(), so that the PDF is complete in
    // the file.
    QPdfWriter writer(&file);
    writer.setTitle(toQt(form.formName + " " + form.title));
    writer.setCreator(QStringLiteral("Pinplot"));
    // Resolution, paper and margins come before the layout, which reads the writer's width and
    // height and measures fonts on it.
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter));
    writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    Layout layout(form, writer);
    QPainter painter;
    if (!painter.begin(&writer)) throw PinplotError(kPathFileAccessError);
    layout.draw(painter, writer);
    painter.end();
  }
  if (!file.commit()) throw PinplotError(kPathFileAccessError, fromQt(file.errorString()));
}

}  // namespace pinplot
