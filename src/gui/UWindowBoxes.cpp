/*
 * Runs a handler, turning an escaping std::exception into an error box.
 */
#include "UWindowBoxes.h"

#include <exception>

void TWindowBoxes::RunHandler(const std::function<void()>& handler) const {
  try {
    handler();
  } catch (const std::exception& error) {
    FShowError(QString::fromLocal8Bit(error.what()));
  }
}
