#include "app/ui/window_fonts.h"

namespace gridgoal::ui {

const TWindowFaces& WindowFaces() {
  // The faces the layouts were designed with. Windows maps MS Sans Serif to
  // its TrueType successor, Microsoft Sans Serif; Impact is heavy as it is.
  static const TWindowFaces faces{QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                                  QStringLiteral("Impact"), false};
  return faces;
}

}  // namespace gridgoal::ui
