// The forms (ICS 309, ICS 214) as PDF files, laid out with Qt's PDF writer: the header blocks,
// the tables and the footer drawn as ruled boxes, each cell's text wrapped within its column
// (a word longer than the column is broken inside it), a row too tall for what is left of a
// page continued on the next. Pages are counted before any is drawn, so each says "Page x of y".
#pragma once

#include "platform/form_printer.h"

namespace pinplot {

class QtFormPrinter : public FormPrinter {
 public:
  void printPdf(const PrintedForm& form, Paper paper, const std::string& path) override;
};

}  // namespace pinplot
