/*
 * Writes each label and message to the given stream and flushes it at once, so the lines are out
 * before the run goes on, and answers questions from a queue filled at construction.
 */
#include "updater/headless_screen.h"

#include "updater/shown_text.h"

namespace pinfetch {

void HeadlessScreen::setLabel(const std::string& text) { out_ << "pinfetch: label: " << shownText(text) << '\n' << std::flush; }

Answer HeadlessScreen::ask(const std::string& prompt, const std::string& title) {
  Answer answer = Answer::Ok;
  // Each question uses up one answer: with just "cancel" given, the first gets Cancel and later
  // ones OK.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  out_ << "pinfetch: message \"" << shownText(title) << "\": " << shownText(prompt) << " [OK/Cancel] -> "
       << (answer == Answer::Ok ? "OK" : "Cancel") << '\n'
       << std::flush;
  return answer;
}

void HeadlessScreen::tell(const std::string& prompt, const std::string& title) {
  out_ << "pinfetch: message \"" << shownText(title) << "\": " << shownText(prompt) << " [OK] -> OK\n" << std::flush;
}

}  // namespace pinfetch
