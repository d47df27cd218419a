// A paper form (the ICS 309 and ICS 214 logs) as a document: the core says what the form holds,
// box by box and row by row; the printer lays it on pages of the chosen paper, wraps each cell's
// text within its column, repeats the header blocks, the column titles and the footer on every
// page and numbers the pages "Page x of y".
#pragma once

#include <string>
#include <vector>

namespace pinplot {

// A labelled box of the form: "1. Incident Name" over its value.
struct FormBox {
  std::string label;
  std::string value;
  double share = 1;  // of its row's width, relative to the other boxes of the row
};

struct FormColumn {
  std::string title;
  double share = 1;  // of the table's width, relative to the other columns
};

// A table of the form: a title bar, the column titles, then the rows (one text per column).
struct FormTable {
  std::string title;
  std::vector<FormColumn> columns;
  std::vector<std::vector<std::string>> rows;
};

struct PrintedForm {
  std::string title;     // "COMMUNICATIONS LOG"
  std::string formName;  // "ICS 309"
  std::vector<std::vector<FormBox>> header;  // rows of boxes, repeated on every page
  std::vector<FormTable> tables;             // one after the other; a table continues over pages
  std::vector<std::vector<FormBox>> footer;  // rows of boxes at the foot of every page
};

enum class Paper { Letter, A4 };

class FormPrinter {
 public:
  virtual ~FormPrinter() = default;
  // Writes the form as a PDF file at `path`; throws PinplotError when it cannot be written.
  virtual void printPdf(const PrintedForm& form, Paper paper, const std::string& path) = 0;
};

}  // namespace pinplot
