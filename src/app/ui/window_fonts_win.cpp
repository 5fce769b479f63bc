#include "app/ui/window_fonts.h"

namespace gridgoal::ui {

const TWindowFaces& WindowFaces() {
  // The faces the layouts were designed with: MS Sans Serif as its
  // TrueType successor, Microsoft Sans Serif, which every Windows has (Qt
  // draws no bitmap fonts); Impact is heavy as it is.
  static const TWindowFaces faces{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                  QStringLiteral("Impact"), false};
  return faces;
}

}  // namespace gridgoal::ui
