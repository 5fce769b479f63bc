#include "app/ui/window_fonts.h"

namespace gridgoal::ui {

const TWindowFaces& WindowFaces() {
  // GNU FreeSans: at 11 pixels every status text fits its fixed box.
  // Liberation Sans has Arial's metrics. Roboto Condensed Bold: a free heavy
  // condensed face, as Impact is.
  static const TWindowFaces faces{QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("Roboto Condensed"), true};
  return faces;
}

}  // namespace gridgoal::ui
